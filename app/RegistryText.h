#pragma once
// A text value of the registry, read with a bound on its size.
#include "platform/base/CString.h"
#include "platform/base/Registry.h"

// The REG_SZ value (null name: the key's default value) of root\key when it holds at most
// maxBytes bytes; empty for a missing key or value, another type or a longer text.
CString ReadRegistryText(HKEY root, LPCTSTR key, LPCTSTR valueName, DWORD maxBytes);
