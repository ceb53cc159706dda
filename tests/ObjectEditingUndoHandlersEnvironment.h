#pragma once
// The suites that undo an object dropped into the text install objedit's undo handlers first, as
// the program does at start-up.
#include <gtest/gtest.h>

#include "objedit/DropUndoHandlers.h"

class ObjectEditingUndoHandlersEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InstallObjectEditingUndoHandlers(); }
};
inline const auto* const g_objectEditingUndoHandlers =
    ::testing::AddGlobalTestEnvironment(new ObjectEditingUndoHandlersEnvironment);
