#pragma once
// What the JPEG reader asks of the application when a picture does not fit into memory: the
// zoom of the active view and a new marking of the active document's pictures (the document
// template's services).
#include "app/KVDocTemplate.h"
