// Key positions and Qt keys mapped onto virtual key codes.
#include "platform/events/qt_key_codes.h"

#include "platform/events/qt_modifiers.h"
#include "platform/events/us_key_codes.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <array>
#include <bit>
#include <utility>

namespace orvane::events {
namespace {

// Lies outside ModifierFlags::kKnownMask but inside kDeviceIndependentFlagsMask, so
// deviceIndependentFlags() keeps it and limitedToKnown() drops it.
constexpr std::uint64_t kFunctionFlag = 0x800000;

// X11 key codes (evdev + 8) of a US keyboard and their virtual key codes.
constexpr std::array<std::pair<std::uint32_t, std::uint16_t>, 87> kScanCodes = {{
    {9, 53},    {10, 18},   {11, 19},   {12, 20},   {13, 21},   {14, 23},   {15, 22},   {16, 26},   {17, 28},
    {18, 25},   {19, 29},   {20, 27},   {21, 24},   {22, 51},   {23, 48},   {24, 12},   {25, 13},   {26, 14},
    {27, 15},   {28, 17},   {29, 16},   {30, 32},   {31, 34},   {32, 31},   {33, 35},   {34, 33},   {35, 30},
    {36, 36},   {37, 59},   {38, 0},    {39, 1},    {40, 2},    {41, 3},    {42, 5},    {43, 4},    {44, 38},
    {45, 40},   {46, 37},   {47, 41},   {48, 39},   {49, 50},   {50, 56},   {51, 42},   {52, 6},    {53, 7},
    {54, 8},    {55, 9},    {56, 11},   {57, 45},   {58, 46},   {59, 43},   {60, 47},   {61, 44},   {62, 60},
    {64, 58},   {65, 49},   {66, 57},   {67, 122},  {68, 120},  {69, 99},   {70, 118},  {71, 96},   {72, 97},
    {73, 98},   {74, 100},  {75, 101},  {76, 109},  {95, 103},  {96, 111},  {104, 76},  {105, 62},  {108, 61},
    {110, 115}, {111, 126}, {112, 116}, {113, 123}, {114, 124}, {115, 119}, {116, 125}, {117, 121}, {118, 114},
    {119, 117}, {133, 55},  {134, 54},  {191, 105}, {192, 107}, {193, 113},
}};

// The flag a modifier key sets; 0 for other keys.
std::uint64_t modifierFlagOfCode(std::uint16_t code) {
    // Both keys of a left and right pair give the same bit, equal to the Modifier value. Caps Lock
    // (57) yields 0 here, so shortcutEventFromQt handles it in a branch of its own.
    switch (code) {
    case 54:
    case 55:
        return 0x100000;
    case 56:
    case 60:
        return 0x20000;
    case 58:
    case 61:
        return 0x80000;
    case 59:
    case 62:
        return 0x40000;
    default:
        return 0;
    }
}

// Arrows, function keys and the navigation block carry the function flag.
bool carriesFunctionFlag(std::uint16_t code) {
    // Listed singly because the range 96 to 126 has gaps, such as 102 and 110.
    switch (code) {
    case 96: case 97: case 98: case 99: case 100: case 101: case 103: case 105: case 107: case 109: case 111:
    case 113: case 114: case 115: case 116: case 117: case 118: case 119: case 120: case 121: case 122: case 123:
    case 124: case 125: case 126:
        return true;
    default:
        return false;
    }
}

// Fallback by the key's meaning when its position is unknown: the special keys first, then F1 to
// F12, then printable ASCII.
std::optional<std::uint16_t> codeForQtKey(const QKeyEvent& event) {
    if (const auto special = macKeyForQtKey(event.key())) return special->code;
    if (event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F12) {
        constexpr std::array<std::uint16_t, 12> kFunctionKeys = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};
        // Qt numbers the function keys consecutively, so F3 gives index 2 and code 99. The codes
        // themselves follow no order.
        return kFunctionKeys[static_cast<std::size_t>(event.key() - Qt::Key_F1)];
    }
    if (event.key() >= 0x20 && event.key() < 0x7F) {
        // Qt letter keys have the upper-case ASCII value whether or not Shift is held; the lookup
        // gets the lower-case letter, so 65 becomes 97.
        const char character = static_cast<char>(event.key() >= 'A' && event.key() <= 'Z' ? event.key() - 'A' + 'a' : event.key());
        if (const auto typed = usKeyTyping(character)) return typed->code;
    }
    return std::nullopt;
}

}  // namespace

// Code 0 is a real answer (position 38), so callers must test whether a value is present, not
// whether it is zero.
std::optional<std::uint16_t> macKeyCodeForScanCode(std::uint32_t scanCode) {
    for (const auto& [position, code] : kScanCodes) {
        if (position == scanCode) return code;
    }
    return std::nullopt;
}

std::optional<EventRecord> shortcutEventFromQt(const QKeyEvent& event) {
    // Position wins over meaning, so a listed key keeps its code under any keyboard layout.
    auto code = macKeyCodeForScanCode(event.nativeScanCode());
    if (!code) code = codeForQtKey(event);
    // With no code there is no record, and QtEventSource lets the event go on to the widgets
    // unjudged.
    if (!code) return std::nullopt;
    EventRecord record = eventRecordFromQt(event);
    record.keyCode = *code;
    std::uint64_t flags = record.modifierFlags.raw();
    // The code found above overrides the type chosen from the Qt key: a key at position 108 (code
    // 61) becomes flagsChanged even if Qt names it something other than Alt.
    if (const std::uint64_t flag = modifierFlagOfCode(*code); flag != 0) {
        record.type = EventType::flagsChanged;
        record.charactersIgnoringModifiers.clear();
        // Sets or clears the key's own bit whatever Qt reported for it. Shift alone (code 56)
        // gives 0x20000 when pressed and 0 when released.
        flags = event.type() == QEvent::KeyRelease ? flags & ~flag : flags | flag;
    } else if (*code == 57) {
        // Only the type and text change; the flags stay as Qt gave them, so they do not tell
        // whether the lock is on.
        record.type = EventType::flagsChanged;  // Caps Lock
        record.charactersIgnoringModifiers.clear();
    }
    // Added beside the modifiers: Shift with F1 gives 0x20000 | 0x800000 = 0x820000.
    if (carriesFunctionFlag(*code)) flags |= kFunctionFlag;
    record.modifierFlags = ModifierFlags::fromRaw(flags);
    return record;
}

std::optional<EventRecord> otherMouseEventFromQt(const QMouseEvent& event) {
    const auto button = static_cast<unsigned>(event.button());
    // Left (1), right (2) and no button (0) are below middle (4) and give no record.
    if (button < static_cast<unsigned>(Qt::MiddleButton)) return std::nullopt;
    EventRecord record;
    if (event.type() == QEvent::MouseButtonPress) {
        record.type = EventType::otherMouseDown;
    } else if (event.type() == QEvent::MouseButtonRelease) {
        record.type = EventType::otherMouseUp;
    } else {
        // Double clicks, among others, end here.
        return std::nullopt;
    }
    // The index of the single set bit: middle (4) gives 2, the next button (8) gives 3. The check
    // above rules out zero.
    record.buttonNumber = std::countr_zero(button);
    record.modifierFlags = modifierFlagsFromQt(event.modifiers());
    return record;
}

}  // namespace orvane::events
