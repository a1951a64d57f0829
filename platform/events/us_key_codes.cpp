// Key codes of the US layout, and Qt's special keys mapped onto them.
#include "platform/events/us_key_codes.h"

#include <Qt>

namespace orvane::events {
namespace {

struct TypedRow {
    std::uint16_t code;
    char plain;
    char shifted;
};

// Each character stands in one row only, except the space, which fills both columns of its row.
// Codes 36 and 48 are absent here because Return and Tab belong to kQtKeys below.
constexpr TypedRow kTypedKeys[] = {
    {0, 'a', 'A'},   {1, 's', 'S'},   {2, 'd', 'D'},   {3, 'f', 'F'},   {4, 'h', 'H'},   {5, 'g', 'G'},
    {6, 'z', 'Z'},   {7, 'x', 'X'},   {8, 'c', 'C'},   {9, 'v', 'V'},   {11, 'b', 'B'},  {12, 'q', 'Q'},
    {13, 'w', 'W'},  {14, 'e', 'E'},  {15, 'r', 'R'},  {16, 'y', 'Y'},  {17, 't', 'T'},  {18, '1', '!'},
    {19, '2', '@'},  {20, '3', '#'},  {21, '4', '$'},  {22, '6', '^'},  {23, '5', '%'},  {24, '=', '+'},
    {25, '9', '('},  {26, '7', '&'},  {27, '-', '_'},  {28, '8', '*'},  {29, '0', ')'},  {30, ']', '}'},
    {31, 'o', 'O'},  {32, 'u', 'U'},  {33, '[', '{'},  {34, 'i', 'I'},  {35, 'p', 'P'},  {37, 'l', 'L'},
    {38, 'j', 'J'},  {39, '\'', '"'}, {40, 'k', 'K'},  {41, ';', ':'},  {42, '\\', '|'}, {43, ',', '<'},
    {44, '/', '?'},  {45, 'n', 'N'},  {46, 'm', 'M'},  {47, '.', '>'},  {49, ' ', ' '},  {50, '`', '~'},
};

struct QtRow {
    int qtKey;
    SpecialKeyCode key;
};

// Return and keypad Enter are separate keys with separate characters (36 with '\r', 76 with 0x03),
// as are Backspace (51) and forward Delete (117). Modifier rows carry 0 because they report no
// character. Qt gives one number for the left and right modifier, so each gets a single code here.
constexpr QtRow kQtKeys[] = {
    {Qt::Key_Return, {36, u'\r'}},       {Qt::Key_Tab, {48, u'\t'}},          {Qt::Key_Backspace, {51, 0x7F}},
    {Qt::Key_Escape, {53, 0x1B}},        {Qt::Key_Enter, {76, 0x03}},         {Qt::Key_Left, {123, 0xF702}},
    {Qt::Key_Right, {124, 0xF703}},      {Qt::Key_Down, {125, 0xF701}},       {Qt::Key_Up, {126, 0xF700}},
    {Qt::Key_Delete, {117, 0xF728}},     {Qt::Key_Home, {115, 0xF729}},       {Qt::Key_End, {119, 0xF72B}},
    {Qt::Key_PageUp, {116, 0xF72C}},     {Qt::Key_PageDown, {121, 0xF72D}},   {Qt::Key_Shift, {56, 0}},
    {Qt::Key_Control, {59, 0}},          {Qt::Key_Alt, {58, 0}},              {Qt::Key_Meta, {55, 0}},
    {Qt::Key_CapsLock, {57, 0}},
};

}  // namespace

std::optional<TypedKey> usKeyTyping(char character) {
    for (const TypedRow& row : kTypedKeys) {
        // The plain column is tested first, so a space answers {49, false} and never asks for
        // Shift. For '%' the scan passes '5' in row 23, matches its shifted column and answers
        // {23, true}.
        if (row.plain == character) return TypedKey{row.code, false};
        if (row.shifted == character) return TypedKey{row.code, true};
    }
    return std::nullopt;
}

std::optional<SpecialKeyCode> macKeyForQtKey(int qtKey) {
    for (const QtRow& row : kQtKeys) {
        // A key that types a character, such as Qt::Key_A, has no row and ends in nullopt.
        if (row.qtKey == qtKey) return row.key;
    }
    return std::nullopt;
}

}  // namespace orvane::events
