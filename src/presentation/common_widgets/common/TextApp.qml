import QtQuick
import VoveZaz

// Every text of the app, in one named style.
//   text         any value, shown by its text form (required)
//   style        TextNumberStyle.* (required)
//   textAlign    Text.AlignLeft (start, default) / AlignHCenter / AlignRight / AlignJustify
//   isPrimary, isSecondary   colour choice of the style (both false: the theme's hint colour;
//                isSecondary in the dark theme: grey; isPrimary: the theme's primary colour)
//   color        replaces the style's colour (undefined: not given)
//   lineHeight   line height as a multiple of the font size (undefined: the style's)
//   overflow     TextApp.Visible (default), TextApp.Clip, TextApp.Ellipsis (one line), TextApp.Fade
//   isHtml       render `text` as HTML (rich text; links are drawn but do nothing). Only text
//                styling is kept (SafeMarkup): the text may come from the backend, and nothing
//                in it may make the app fetch a picture, a style sheet or any other address.
//   isAddress    an e-mail or web address: wraps before "@", "." and "/" where it must wrap,
//                and anywhere only where a part is too long for a line
//   fontSizeMode Text.FixedSize (default), Text.HorizontalFit, Text.VerticalFit or Text.Fit:
//                shrink the style's size until the text fits the width and/or the height it is
//                given, but not below `minimumSize` (pixels, default 10)
// Wraps at the width it is given; without one it takes the width of its text.
Item {
    id: root
    objectName: "textApp"

    enum Overflow { Visible, Clip, Ellipsis, Fade }

    property var text: ""
    property int style: TextNumberStyle.Body
    property int textAlign: Text.AlignLeft
    property bool isPrimary: false
    property bool isSecondary: false
    property var color: undefined
    property var lineHeight: undefined
    property int overflow: TextApp.Visible
    property bool isHtml: false
    property bool isAddress: false
    property int fontSizeMode: Text.FixedSize
    property real minimumSize: 10

    readonly property var textStyle: TextStyleApp.styles.get(style, isPrimary, isSecondary, false)
    readonly property color shownColor: color !== undefined && color !== null ? color
                                                                               : textStyle.color
    readonly property real shownLineHeight: lineHeight !== undefined && lineHeight !== null
                                            ? lineHeight : textStyle.lineHeight
    // A line is the line height times the font size tall, whatever room the face itself asks
    // for between lines (Alumni Sans asks for about 1.2 times its size).
    readonly property real linePixels: shownLineHeight * label.font.pixelSize
    readonly property string plainText: text === undefined || text === null ? "" : String(text)
    readonly property font font: label.font
    readonly property string shownText: label.text

    // Plain text at the style's size sets its lines in boxes of exactly `linePixels`.
    readonly property bool _fixedLines: !isHtml && fontSizeMode === Text.FixedSize
    // Qt keeps the room a face asks for beyond a fixed line below the last line; the box of
    // this item leaves it out, and the glyphs stand out of their lines above and below in the
    // proportion of the face's ascent to its descent.
    readonly property real _overhang: _fixedLines
                                      ? Math.max(0, Math.trunc(Math.ceil(metrics.height)
                                                               - linePixels))
                                      : 0

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight - _overhang
    clip: !isHtml && (overflow === TextApp.Clip || overflow === TextApp.Fade)

    function cssAlign() {
        switch (textAlign) {
        case Text.AlignHCenter: return "center"
        case Text.AlignRight: return "right"
        case Text.AlignJustify: return "justify"
        default: return "left"
        }
    }

    // The two rules every HTML text gets: no margins but the paragraphs' 8 pixels above and
    // below, and the style's colour, font and line height on every element.
    function htmlDocument() {
        const f = label.font
        const size = f.pixelSize > 0 ? f.pixelSize : 16
        const css = "* { margin: 0px; padding: 0px; color: " + shownColor
                + "; line-height: " + Math.round(shownLineHeight * 100) + "%"
                + "; font-weight: " + f.weight + "; font-family: '" + f.family + "'"
                + "; font-size: " + size + "px; text-align: " + cssAlign() + "; }"
                + " p { margin-top: 8px; margin-bottom: 8px; }"
        return "<html><head><style>" + css + "</style></head><body>"
                + _htmlBody + "</body></html>"
    }

    // The address of the link at a point of this item (an HTML text's <a href>), or "".
    function linkAt(x, y) {
        return label.linkAt(x - label.x, y - label.y)
    }

    // The text engine lets the spaces of two paragraphs in a row share their 8 pixels and drops
    // the space above the first block and below the last: a paragraph after a paragraph asks for
    // both spaces, and the label pads a paragraph at the start or the end itself.
    readonly property string _htmlBody: isHtml
        ? SafeMarkup.html(plainText).replace(/<\/p>(\s*)<p>/g, "</p>$1<p style=\"margin-top: 16px\">")
        : ""
    readonly property bool _htmlStartsWithParagraph: /^\s*<p[\s>]/.test(_htmlBody)
    readonly property bool _htmlEndsWithParagraph: /<\/p>\s*$/.test(_htmlBody)

    FontMetrics {
        id: metrics
        font: label.font
    }

    Text {
        id: label
        objectName: "textAppLabel"
        y: metrics.height > 0 ? -root._overhang * metrics.ascent / metrics.height : 0
        width: root.width
        height: root.height + root._overhang
        // Zero-width spaces give an address the break points a line breaker does not see in it.
        text: root.isHtml ? root.htmlDocument()
                          : root.isAddress ? root.plainText.replace(/([@./])/g, "\u200B$1")
                                           : root.plainText
        textFormat: root.isHtml ? Text.RichText : Text.PlainText
        topPadding: root._htmlStartsWithParagraph ? 8 : 0
        bottomPadding: root._htmlEndsWithParagraph ? 8 : 0
        font: TextStyleApp.fontFor(root.textStyle.font, root.plainText)
        color: root.shownColor
        // A size fitted to the room changes the font's size as it is laid out: that text keeps
        // the face's own line spacing.
        lineHeightMode: root._fixedLines ? Text.FixedHeight : Text.ProportionalHeight
        lineHeight: root._fixedLines ? root.linePixels : root.shownLineHeight
        horizontalAlignment: root.textAlign
        fontSizeMode: root.isHtml ? Text.FixedSize : root.fontSizeMode
        minimumPixelSize: Math.max(1, Math.round(root.minimumSize))
        wrapMode: !root.isHtml && root.overflow === TextApp.Ellipsis ? Text.NoWrap
                                                                     : Text.Wrap
        elide: !root.isHtml && root.overflow === TextApp.Ellipsis ? Text.ElideRight
                                                                  : Text.ElideNone
    }
}
