#include "presentation/theme/text_style_app.h"

#include <algorithm>
#include <array>

#include "core/utils/services/platform_service.h"
#include "presentation/bloc/theme/theme_cubit.h"

namespace {

const QString kKellySlab = QStringLiteral("KellySlab");
const QString kAlumniSans = QStringLiteral("AlumniSans");
// The slab face is a heavy display face: a Russian heading in the sans face's regular weight
// reads thin beside an English one, so it takes the sans face's heaviest bundled weight.
constexpr QFont::Weight kCyrillicHeadingWeight = QFont::Bold;

}  // namespace

TextStyleApp::Spec TextStyleApp::spec(TextNumberStyle::Style style) {
    using namespace TextNumberStyle;
    switch (style) {
        case Logo:
            return {kKellySlab, 400, 18};
        case HPlus:
            return {kKellySlab, 400, 64};
        case H1tv:
            return {kAlumniSans, 600, 64};
        case H1:
            return {kKellySlab, 400, 44};
        case H2:
            return {kAlumniSans, 600, 44};
        case H3:
            return {kAlumniSans, 600, 24};
        case H4:
            return {kKellySlab, 400, 32};
        case Title:
            return {kAlumniSans, 600, 24};
        case Subtitle:
            return {kAlumniSans, 400, 12};
        case Body:
            return {kAlumniSans, 400, 20};
        case BodyBold:
            return {kAlumniSans, 700, 20};
        case Discount:
            return {kKellySlab, 400, 20};
        case Button:
            return {kAlumniSans, 600, 32};
        case ButtonS:
            return {kAlumniSans, 600, 20};
        case Error:
            return {kAlumniSans, 400, 16};
    }
    return {kAlumniSans, 400, 20};
}

TextStyle TextStyleApp::getTextStyle(const ThemeInfo& theme, TextNumberStyle::Style style,
                                     bool isPrimary, bool isSecondary, bool isUnderline,
                                     double scale) {
    const Spec s = spec(style);
    TextStyle result;
    // The slab face carries no Cyrillic (its "в" reads as a capital): the sans face after it
    // draws those letters; views set a text with Cyrillic wholly in the sans face (fontForText).
    if (s.family == kKellySlab)
        result.font.setFamilies({kKellySlab, kAlumniSans});
    else
        result.font.setFamily(s.family);
    result.font.setWeight(static_cast<QFont::Weight>(s.weight));
    result.font.setPixelSize(qMax(1, qRound(s.size * scale)));
    result.font.setUnderline(isUnderline);
    if (isSecondary && theme.name == QStringLiteral("dark"))
        result.color = ThemeVariables::secondaryGrey;
    else
        result.color = isPrimary ? theme.theme.primaryColor : theme.theme.hintColor;
    result.underline = isUnderline;
    return result;
}

QFont TextStyleApp::fontForText(const QFont& font, const QString& text) {
    if (font.families().value(0) != kKellySlab) return font;
    const bool cyrillic = std::any_of(text.cbegin(), text.cend(),
                                      [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
    if (!cyrillic) return font;
    QFont sans = font;
    sans.setFamilies({kAlumniSans});
    sans.setWeight(std::max(font.weight(), kCyrillicHeadingWeight));
    return sans;
}

TextStyle TextStyleTable::get(int style, bool isPrimary, bool isSecondary, bool isUnderline) const {
    // An index that names no style draws as body text rather than failing the view.
    const auto named = style >= 0 && style < TextNumberStyle::count
                           ? static_cast<TextNumberStyle::Style>(style)
                           : TextNumberStyle::Body;
    return TextStyleApp::getTextStyle(theme, named, isPrimary, isSecondary, isUnderline, scale);
}

TextStyleApp::TextStyleApp(ThemeCubit& theme, QObject* parent)
    : QObject(parent), m_theme(theme), m_scale(PlatformService::textScaleFactor) {
    connect(&m_theme, &ThemeCubit::stateChanged, this, &TextStyleApp::stylesChanged);
}

TextStyleTable TextStyleApp::styles() const {
    return TextStyleTable{ThemeApp::resolve(m_theme.state()), m_scale};
}

void TextStyleApp::setTextScaleFactor(double scale) {
    // Only a positive, finite factor makes readable text.
    if (!(scale > 0) || !qIsFinite(scale) || qFuzzyCompare(scale, m_scale)) return;
    m_scale = scale;
    Q_EMIT stylesChanged();
}

#include "moc_text_style_app.cpp"
