#pragma once
// The suites that undo bookmarks, notes or pasted pages install editing's undo handlers first,
// as the program does at start-up.
#include <gtest/gtest.h>

#include "editing/EditingUndoHandlers.h"

class EditingUndoHandlersEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InstallEditingUndoHandlers(); }
};
inline const auto* const g_editingUndoHandlers =
    ::testing::AddGlobalTestEnvironment(new EditingUndoHandlersEnvironment);
