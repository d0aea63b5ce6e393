// SPDX-License-Identifier: LGPL-2.1-or-later
pragma Singleton
import QtQuick 2.12

// Named colours of the suite: each family has a base shade, lighter and darker shades and,
// where the family has them, accent shades (Material design values). The grey accents, which
// Material lacks, are neutral greys between lighten3 and base, used for captions on grey cards.
QtObject {
    readonly property QtObject black: QtObject {
        readonly property color base: "#000000"
    }
    readonly property QtObject white: QtObject {
        readonly property color base: "#FFFFFF"
    }
    readonly property QtObject grey: QtObject {
        readonly property color base: "#9E9E9E"
        readonly property color lighten5: "#FAFAFA"
        readonly property color lighten4: "#F5F5F5"
        readonly property color lighten3: "#EEEEEE"
        readonly property color lighten2: "#E0E0E0"
        readonly property color lighten1: "#BDBDBD"
        readonly property color darken1: "#757575"
        readonly property color darken2: "#616161"
        readonly property color darken3: "#424242"
        readonly property color darken4: "#212121"
        readonly property color accent1: "#F2F2F2"
        readonly property color accent2: "#E4E4E4"
        readonly property color accent3: "#D6D6D6"
        readonly property color accent4: "#C8C8C8"
    }
    readonly property QtObject blueGrey: QtObject {
        readonly property color base: "#607D8B"
        readonly property color lighten5: "#ECEFF1"
        readonly property color lighten4: "#CFD8DC"
        readonly property color lighten3: "#B0BEC5"
        readonly property color lighten2: "#90A4AE"
        readonly property color lighten1: "#78909C"
        readonly property color darken1: "#546E7A"
        readonly property color darken2: "#455A64"
        readonly property color darken3: "#37474F"
        readonly property color darken4: "#263238"
    }
    readonly property QtObject orange: QtObject {
        readonly property color base: "#FF9800"
        readonly property color lighten5: "#FFF3E0"
        readonly property color lighten4: "#FFE0B2"
        readonly property color lighten3: "#FFCC80"
        readonly property color lighten2: "#FFB74D"
        readonly property color lighten1: "#FFA726"
        readonly property color darken1: "#FB8C00"
        readonly property color darken2: "#F57C00"
        readonly property color darken3: "#EF6C00"
        readonly property color darken4: "#E65100"
        readonly property color accent1: "#FFD180"
        readonly property color accent2: "#FFAB40"
        readonly property color accent3: "#FF9100"
        readonly property color accent4: "#FF6D00"
    }
    readonly property QtObject deepOrange: QtObject {
        readonly property color base: "#FF5722"
        readonly property color lighten5: "#FBE9E7"
        readonly property color lighten4: "#FFCCBC"
        readonly property color lighten3: "#FFAB91"
        readonly property color lighten2: "#FF8A65"
        readonly property color lighten1: "#FF7043"
        readonly property color darken1: "#F4511E"
        readonly property color darken2: "#E64A19"
        readonly property color darken3: "#D84315"
        readonly property color darken4: "#BF360C"
        readonly property color accent1: "#FF9E80"
        readonly property color accent2: "#FF6E40"
        readonly property color accent3: "#FF3D00"
        readonly property color accent4: "#DD2C00"
    }
    readonly property QtObject red: QtObject {
        readonly property color base: "#F44336"
        readonly property color lighten5: "#FFEBEE"
        readonly property color lighten4: "#FFCDD2"
        readonly property color lighten3: "#EF9A9A"
        readonly property color lighten2: "#E57373"
        readonly property color lighten1: "#EF5350"
        readonly property color darken1: "#E53935"
        readonly property color darken2: "#D32F2F"
        readonly property color darken3: "#C62828"
        readonly property color darken4: "#B71C1C"
        readonly property color accent1: "#FF8A80"
        readonly property color accent2: "#FF5252"
        readonly property color accent3: "#FF1744"
        readonly property color accent4: "#D50000"
    }
    readonly property QtObject blue: QtObject {
        readonly property color base: "#2196F3"
        readonly property color lighten5: "#E3F2FD"
        readonly property color lighten4: "#BBDEFB"
        readonly property color lighten3: "#90CAF9"
        readonly property color lighten2: "#64B5F6"
        readonly property color lighten1: "#42A5F5"
        readonly property color darken1: "#1E88E5"
        readonly property color darken2: "#1976D2"
        readonly property color darken3: "#1565C0"
        readonly property color darken4: "#0D47A1"
        readonly property color accent1: "#82B1FF"
        readonly property color accent2: "#448AFF"
        readonly property color accent3: "#2979FF"
        readonly property color accent4: "#2962FF"
    }
    readonly property QtObject green: QtObject {
        readonly property color base: "#4CAF50"
        readonly property color lighten5: "#E8F5E9"
        readonly property color lighten4: "#C8E6C9"
        readonly property color lighten3: "#A5D6A7"
        readonly property color lighten2: "#81C784"
        readonly property color lighten1: "#66BB6A"
        readonly property color darken1: "#43A047"
        readonly property color darken2: "#388E3C"
        readonly property color darken3: "#2E7D32"
        readonly property color darken4: "#1B5E20"
        readonly property color accent1: "#B9F6CA"
        readonly property color accent2: "#69F0AE"
        readonly property color accent3: "#00E676"
        readonly property color accent4: "#00C853"
    }
    readonly property QtObject amber: QtObject {
        readonly property color base: "#FFC107"
        readonly property color lighten5: "#FFF8E1"
        readonly property color lighten4: "#FFECB3"
        readonly property color lighten3: "#FFE082"
        readonly property color lighten2: "#FFD54F"
        readonly property color lighten1: "#FFCA28"
        readonly property color darken1: "#FFB300"
        readonly property color darken2: "#FFA000"
        readonly property color darken3: "#FF8F00"
        readonly property color darken4: "#FF6F00"
        readonly property color accent1: "#FFE57F"
        readonly property color accent2: "#FFD740"
        readonly property color accent3: "#FFC400"
        readonly property color accent4: "#FFAB00"
    }
}
