#include "resources/AcceleratorTable.h"

namespace melvar {
namespace {
using namespace accelerator_modifier;
constexpr uint8_t kNone = 0;
constexpr uint8_t kCtrlAlt = kControl | kAlt;
constexpr uint8_t kAltShift = kAlt | kShift;

// Virtual keys.
constexpr uint16_t kBack = 0x08, kReturn = 0x0D, kSpace = 0x20, kPrior = 0x21, kNext = 0x22, kEnd = 0x23,
                   kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kDelete = 0x2E,
                   kAdd = 0x6B, kSubtract = 0x6D, kF2 = 0x71, kF3 = 0x72, kF5 = 0x74, kF6 = 0x75, kF7 = 0x76;

// The main window's table: tools, caret moves, word deletions, alignment, outline levels, zoom,
// the character steps, breaks, cell selection and the Hanja key.
constexpr AcceleratorEntry kMainTable[] = {
    {kNone, kF5, 5001},       {kNone, kF6, 5002},        {kNone, kF7, 5003},        {kShift, kF7, 5133},
    {kControl, '1', 5015},    {kControl, '2', 5018},     {kControl, '3', 5019},     {kControl, '4', 5020},
    {kControl, '5', 5021},    {kControl, '6', 5022},     {kControl, '7', 5023},     {kControl, '8', 5024},
    {kControl, '9', 5025},    {kControl, 'E', 5047},     {kControl, 'R', 5007},     {kControl, kF2, 5009},
    {kShift, kAdd, 5009},     {kControl, kF3, 5010},     {kShift, kSubtract, 5010}, {kControl, kHome, 5114},
    {kControl, kEnd, 5115},   {kControl, kPrior, 5118},  {kControl, kNext, 5119},   {kControl, kLeft, 5112},
    {kControl, kRight, 5113}, {kControl, kUp, 5116},     {kControl, kDown, 5117},   {kShift, kDelete, 5108},
    {kControl, kBack, 5109},  {kControl, kDelete, 5110}, {kCtrlAlt, 'L', 5126},     {kCtrlAlt, 'R', 5127},
    {kCtrlAlt, 'N', 5128},    {kCtrlAlt, 'J', 5129},     {kAlt, kLeft, 5234},       {kAlt, kRight, 5235},
    {kAlt, kUp, 5236},        {kAlt, kDown, 5237},       {kShift, kSpace, 5200},    {kControl, 'Q', 57602},
    {kAltShift, 'W', 9950},   {kAltShift, 'N', 9951},    {kAltShift, 'K', 9954},    {kAltShift, 'J', 9955},
    {kCtrlAlt, 'A', 4488},    {kAlt, 'H', 4603},         {kAlt, 'Q', 4604},         {kAlt, kReturn, 4340},
    {kControl, kReturn, 4341},
    // The edit commands under the keys every desktop program gives them.
    {kControl, 'Z', 57643},   {kControl, 'Y', 57644},    {kControl, 'X', 57635},    {kControl, 'C', 57634},
    {kControl, 'V', 57637},   {kControl, 'A', 57642},    {kControl, 'F', 4101},
    // Shift with the caret keys: the text block or, in a table, the cell block grows.
    {kShift, kLeft, 4489},    {kShift, kRight, 4490},    {kShift, kUp, 4491},       {kShift, kDown, 4492},
    {kShift, kHome, 4493},    {kShift, kEnd, 4494},      {kShift, kPrior, 4495},    {kShift, kNext, 4496},
};
}  // namespace

std::span<const AcceleratorEntry> FindAcceleratorTable(uint32_t id)
{
    if (id == 128)
        return kMainTable;
    return {};
}
}
