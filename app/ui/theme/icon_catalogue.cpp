// The glyph table; code points from the Material Icons scss variables.
#include "app/ui/theme/icon_catalogue.h"

#include "app/ui/theme/font_setup.h"
#include "app/ui/view_log.h"


#include <algorithm>
#include <array>
#include <charconv>

namespace orvane::app::ui {
namespace {

// Turns the glyph name a view gives into the text that draws it. IconCatalogue::glyph passes the
// name as UTF-8 to iconCodePoint, which tries the literal U+ form, then this table, then the table
// again with a style suffix removed. The table is constant and searched from the top, so entries
// need no sorting, and the first of two equal names would win. A failed lookup comes back as an
// empty optional, which glyph turns into a warning and an empty text.
constexpr std::array kGlyphs{
    IconGlyph{"add", 0xE145},
    IconGlyph{"align_vertical_top", 0xE00C},
    IconGlyph{"apps", 0xE5C3},
    IconGlyph{"arrow_back", 0xE5C4},
    IconGlyph{"arrow_back_ios_new", 0xE2EA},
    IconGlyph{"article", 0xEF42},
    IconGlyph{"auto_awesome", 0xE65F},
    IconGlyph{"build", 0xE869},
    IconGlyph{"check", 0xE5CA},
    IconGlyph{"check_circle_outline", 0xE92D},
    IconGlyph{"chevron_right", 0xE5CC},
    IconGlyph{"close", 0xE5CD},
    IconGlyph{"content_cut", 0xE14E},
    IconGlyph{"delete_outline", 0xE92E},
    IconGlyph{"edit", 0xE3C9},
    IconGlyph{"error_outline", 0xE001},
    IconGlyph{"fact_check", 0xF0C5},
    IconGlyph{"grid_view", 0xE9B0},
    IconGlyph{"height", 0xEA16},
    IconGlyph{"history", 0xE889},
    IconGlyph{"home", 0xE88A},
    IconGlyph{"keyboard", 0xE312},
    IconGlyph{"keyboard_alt", 0xF028},
    IconGlyph{"keyboard_capslock", 0xE318},
    IconGlyph{"keyboard_hide", 0xE31A},
    IconGlyph{"mic", 0xE029},
    IconGlyph{"next_plan", 0xEF5D},
    IconGlyph{"person", 0xE7FD},
    IconGlyph{"privacy_tip", 0xF0DC},
    IconGlyph{"quickreply", 0xEF6C},
    IconGlyph{"receipt_long", 0xEF6E},
    IconGlyph{"refresh", 0xE5D5},
    IconGlyph{"schedule", 0xE8B5},
    IconGlyph{"search", 0xE8B6},
    IconGlyph{"shield", 0xE9E0},
    IconGlyph{"speed", 0xE9E4},
    IconGlyph{"stop", 0xE047},
    IconGlyph{"summarize", 0xF071},
    IconGlyph{"sync", 0xE627},
    IconGlyph{"system_update", 0xE62A},
    IconGlyph{"task_alt", 0xE2E6},
    IconGlyph{"timelapse", 0xE422},
    IconGlyph{"translate", 0xE8E2},
    IconGlyph{"tune", 0xE429},
    IconGlyph{"vertical_align_top", 0xE25A},
    IconGlyph{"wifi_off", 0xE648},
    // The sheets and dialogs the controller opens, and the role table.
    IconGlyph{"content_copy", 0xE14D},
    IconGlyph{"category", 0xE574},
    IconGlyph{"badge", 0xEA67},
    IconGlyph{"play_arrow", 0xE037},
    IconGlyph{"save", 0xE161},
    IconGlyph{"restart_alt", 0xF053},
    IconGlyph{"mail_outline", 0xE0E1},
    IconGlyph{"record_voice_over", 0xE91F},
    IconGlyph{"content_paste", 0xE14F},
    IconGlyph{"note_alt", 0xF040},
    IconGlyph{"favorite", 0xE87D},
    IconGlyph{"support_agent", 0xF0E2},
    IconGlyph{"photo_camera", 0xE412},
    IconGlyph{"sell", 0xF05B},
    IconGlyph{"alternate_email", 0xE0E6},
    IconGlyph{"work_history", 0xEC09},
    IconGlyph{"slow_motion_video", 0xE068},
    IconGlyph{"terminal", 0xEB8E},
    IconGlyph{"checklist", 0xE6B1},
    IconGlyph{"sticky_note_2", 0xF1FC},
    IconGlyph{"menu_book", 0xEA19},
    IconGlyph{"fit_screen", 0xEA10},
    IconGlyph{"receipt", 0xE8B0},
    IconGlyph{"public", 0xE80B},
    IconGlyph{"check_circle", 0xE86C},
    IconGlyph{"radio_button_unchecked", 0xE836},
    IconGlyph{"notes", 0xE26C},
    IconGlyph{"bookmark", 0xE866},
    IconGlyph{"chat_bubble_outline", 0xE0CB},
    IconGlyph{"mic_off", 0xE02B},
    IconGlyph{"favorite_border", 0xE87E},
    IconGlyph{"camera_alt", 0xE3B0},
    IconGlyph{"work_outline", 0xE943},
    IconGlyph{"videocam", 0xE04B},
    // The sign-in pages, their controls and dialogs.
    IconGlyph{"phone_iphone", 0xE325},
    IconGlyph{"account_circle", 0xE853},
    IconGlyph{"lock_outline", 0xE899},
    IconGlyph{"lock_reset", 0xEADE},
    IconGlyph{"visibility", 0xE8F4},
    IconGlyph{"visibility_off", 0xE8F5},
    IconGlyph{"sms", 0xE625},
    IconGlyph{"help_outline", 0xE8FD},
    IconGlyph{"info_outline", 0xE88F},
    IconGlyph{"cloud_sync", 0xEB5A},
    IconGlyph{"bolt", 0xEA0B},
    IconGlyph{"verified_user", 0xE8E8},
    IconGlyph{"person_remove", 0xEF66},
    IconGlyph{"description", 0xE873},
    IconGlyph{"logout", 0xE9BA},
    IconGlyph{"login", 0xEA77},
};

// Compares the whole name, case included: "mic" gives 0xE029, while "Mic" gives nothing.
std::optional<char32_t> namedCodePoint(std::string_view name) {
    const auto* found = std::find_if(kGlyphs.begin(), kGlyphs.end(),
                                     [name](const IconGlyph& glyph) { return glyph.name == name; });
    if (found == kGlyphs.end()) return std::nullopt;
    return found->codePoint;
}

// Reads the hexadecimal digits after an upper-case "U+"; the digits themselves may be in either
// case. "U+E0A5" leaves "E0A5", which parses to 0xE0A5.
std::optional<char32_t> literalCodePoint(std::string_view name) {
    if (!name.starts_with("U+")) return std::nullopt;
    name.remove_prefix(2);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value, 16);
    // from_chars stops quietly at the first character it cannot use, so the end check is what
    // refuses "U+E0A5x". A bare "U+" and a value too large for 32 bits are refused as well.
    if (error != std::errc() || end != name.data() + name.size() || name.empty()) return std::nullopt;
    return static_cast<char32_t>(value);
}

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run and copies
// nothing.
std::span<const IconGlyph> iconGlyphs() { return kGlyphs; }

std::optional<char32_t> iconCodePoint(std::string_view name) {
    // A malformed literal falls through to the steps below and still finds nothing, because no
    // name in the table begins with "U+".
    if (auto literal = literalCodePoint(name)) return literal;
    // The full name goes before any suffix is cut, so an entry whose own name ended in a style
    // would be found as itself.
    if (auto named = namedCodePoint(name)) return named;
    for (const std::string_view style : {"_rounded", "_outlined"}) {
        // "history_rounded" loses its last 8 characters and is looked up as "history", giving
        // 0xE889. Only one suffix is removed: "edit_outlined_rounded" becomes "edit_outlined",
        // which is not in the table.
        if (name.ends_with(style)) return namedCodePoint(name.substr(0, name.size() - style.size()));
    }
    return std::nullopt;
}

// The table's code points lie in Unicode's private use area, so they draw these pictures only in
// this font.
QString IconCatalogue::fontFamily() const { return QString::fromLatin1(kIconFontFamily); }

QString IconCatalogue::glyph(const QString& name) const {
    // Kept in a local because both the string view and the warning point into its bytes.
    const QByteArray utf8 = name.toUtf8();
    const std::optional<char32_t> codePoint = iconCodePoint(std::string_view(utf8.constData(), utf8.size()));
    if (!codePoint) {
        qCWarning(viewLog, "Icons: no glyph named \"%s\"", utf8.constData());
        return {};
    }
    // The length counts code points, not QChars: a literal above U+FFFF becomes a surrogate pair,
    // while each table entry fits in one QChar.
    return QString::fromUcs4(&*codePoint, 1);
}

}  // namespace orvane::app::ui
