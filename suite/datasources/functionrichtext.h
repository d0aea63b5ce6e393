// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/datasources/functionunits.h"

#include <QString>

namespace functions {

// Rich text from units: text escaped, line breaks as <br>, tabs kept with white-space:pre,
// runs of blanks kept with &nbsp;, tags paired (a stray closing tag is dropped, open tags
// are closed at the end), every run of characters from one field reference between markers
// (a tag ends the run). Nested tags of one kind are written once, around the outermost pair.
// False, with result incomplete, when it would be longer than kMaxRichTextLength.
bool richText(const Units &units, const QString &marker, QString *result);

} // namespace functions
