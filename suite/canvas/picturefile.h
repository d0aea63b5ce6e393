// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class QSvgRenderer;

/// The picture of an image item, read in two steps: open() reads only the file's header (and
/// refuses at once what is not a regular file, such as a pipe, or what is too large), and
/// image() decodes the pixels at the size they are drawn, so a large picture in a small item
/// costs the memory of the small one. SVG files are read whole by open().
class PictureFile
{
public:
    /// Pictures of more pixels than this are refused before they are decoded.
    static constexpr qint64 maxPixels = 100'000'000;
    /// A decoded copy has at most this many pixels (64 MiB at 32 bits): a picture drawn larger
    /// is drawn from a copy of this size, scaled up.
    static constexpr qint64 maxDecodedPixels = 16'777'216;
    /// SVG files are read whole: larger ones are refused before they are read.
    static constexpr qint64 maxSvgBytes = 16 * 1024 * 1024;

    PictureFile();
    ~PictureFile();
    PictureFile(const PictureFile &) = delete;
    PictureFile &operator=(const PictureFile &) = delete;

    /// Reads the header of the file; false (and problem() says why) when it cannot be drawn.
    bool open(const QString &path);
    void clear();

    bool isValid() const { return m_problem.isEmpty() && !m_path.isEmpty(); }
    QString path() const { return m_path; }
    /// Why the file cannot be drawn ("... is not a regular file", "... is 30000 x 30000
    /// pixels, more than ..."), or empty.
    QString problem() const { return m_problem; }
    /// The same without the path: "not a regular file", "30000 x 30000 pixels, more than ...".
    QString cause() const { return m_cause; }
    /// The picture's own size: pixels, or the SVG's default size.
    QSize naturalSize() const { return m_natural; }
    QSvgRenderer *svg() const { return m_svg.get(); }

    /// The pixels for a target of about devicePixels: decoded (QImageReader::setScaledSize) at
    /// that size, at most the natural size and maxDecodedPixels, and kept while later targets
    /// need no more than it holds and at least a quarter of it. A null image, with problem()
    /// set, when the pixels cannot be decoded.
    QImage image(const QSize &devicePixels);

    /// The size image() decodes for a target of devicePixels.
    QSize decodedSize(const QSize &devicePixels) const;

private:
    QString m_path;
    QString m_problem;
    QString m_cause;
    QSize m_natural;
    QImage m_decoded;
    std::unique_ptr<QSvgRenderer> m_svg;
};
