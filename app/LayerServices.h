#pragma once
// What the lower folders ask of the folders above them is installed here, once, as the program
// starts (before the first document): each folder that fills a lower folder's hooks has an
// Install function, and this calls them all. Tests that need a hook installed call the owner's
// Install function themselves.

void InstallLayerServices();
