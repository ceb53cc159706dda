#pragma once
// Gives the tool commands of drawing/EditTools.h the text engine's caret and selection display.
// Called once at start-up; without it choosing a tool leaves the caret and the selection shown.
void InstallEditToolServices();
