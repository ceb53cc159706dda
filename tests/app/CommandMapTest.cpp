// Every command a menu, a key or a soft key can send reaches a handler: routed from the main
// frame as a menu command is (the view, its document, the frame, the application), each id of
// the command families answers that a handler exists.
#include <gtest/gtest.h>

#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

struct IdRange {
    UINT first;
    UINT last;
    const char* family;
};

// The ids of the command families. 4009 ("요약문 작성"), 4604 ("상용구 변환") and 6024 (the
// command bar's vertical alignment) have only an update handler, so they are not here.
constexpr IdRange kCommandIds[] = {
    {4004, 4004, "insert picture"},     {4010, 4012, "document"},
    {4092, 4093, "preview"},            {4100, 4108, "colour, find, case"},
    {4113, 4120, "brackets"},           {4200, 4239, "font, character shapes, pages"},
    {4244, 4251, "master, notes"},      {4255, 4256, "page paste, number"},
    {4297, 4298, "next, previous page"}, {4300, 4307, "letter spacing"},
    {4309, 4317, "spacing"},            {4320, 4321, "line spacing, paragraph"},
    {4324, 4328, "vertical align, bullets"}, {4330, 4344, "outline, breaks, vertical"},
    {4350, 4361, "line spacing in points"}, {4365, 4373, "paragraph spacing"},
    {4392, 4397, "symbol bullets"},     {4400, 4417, "tables"},
    {4419, 4419, "title row"},          {4430, 4430, "table border"},
    {4432, 4435, "table sizes"},        {4485, 4498, "cell selection"},
    {4500, 4501, "object properties, border"}, {4503, 4504, "text wrap, as a character"},
    {4507, 4519, "group, shape, order, align"}, {4521, 4523, "text frame, shape tools"},
    {4550, 4552, "wrap kinds"},         {4564, 4584, "line width and style"},
    {4603, 4603, "Hanja"},              {4605, 4606, "register Hanja, phrase"},
    {4619, 4622, "paper forms"},        {4700, 4713, "zoom"},
    {4715, 4725, "view options"},       {4730, 4730, "grid"},
    {4800, 4800, "close all"},          {5001, 5004, "tools"},
    {5007, 5010, "repaint, zoom keys"}, {5015, 5015, "line tool"},
    {5018, 5027, "shape tools"},        {5047, 5051, "flips, table pen"},
    {5100, 5110, "caret keys, deletion"}, {5112, 5119, "word and page moves"},
    {5126, 5131, "alignment"},          {5133, 5136, "outline levels, draw from"},
    {5200, 5200, "input mode key"},     {5214, 5214, "selection"},
    {5232, 5237, "notes, cell edges"},  {7004, 7004, "view core"},
    {7100, 7100, "hanging indent"},     {8003, 8004, "baseline"},
    {8006, 8007, "line spacing steps"}, {8509, 8509, "mode"},
    {8871, 8881, "input modes"},        {9950, 9951, "letter spacing steps"},
    {9954, 9955, "width ratio steps"},  {9960, 9961, "line spacing keys"},
    {32768, 32768, "escape"},           {33133, 33134, "modes"},
    {33136, 33137, "exit, new"},        {33145, 33147, "text view, font quality"},
    {57600, 57604, "new, open, close, save"}, {57612, 57612, "send by mail"},
    {57632, 57632, "clear"},
    {57634, 57635, "copy, cut"},        {57637, 57637, "paste"},
    {57642, 57644, "select all, undo, redo"},
};

class CommandMap : public Application {};

TEST_F(CommandMap, EveryCommandIdOfTheFamiliesReachesAHandler)
{
    CMainFrame* frame = P().Frame();
    ASSERT_NE(frame, nullptr);
    int probe = 0;  // asks whether a handler exists, without running it
    for (const IdRange& range : kCommandIds)
        for (UINT id = range.first; id <= range.last; ++id)
            EXPECT_TRUE(frame->OnCmdMsg(id, CN_COMMAND, nullptr, &probe)) << id << " (" << range.family << ")";
}
}  // namespace
