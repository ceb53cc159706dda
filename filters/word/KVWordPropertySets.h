#pragma once
// The process-wide Word property sets the import folds each paragraph, run, section and table
// row into, the stylesheet information, and the "Data" stream of the document being imported.
// One Word filter at a time uses them, on the user-interface thread only.
class KVWordPap;
class KVWordChp;
class KVWordSep;
class KVWordTap;
class KVWordStshi;
class IStream;

extern KVWordPap* g_pWordPap;
extern KVWordChp* g_pWordChp;
extern KVWordSep* g_pWordSep;
extern KVWordTap* g_pWordTap;
extern KVWordStshi* g_pWordStshi;
// The "Data" stream of the Word file being imported; null when the file has none. The reader
// sets it and the filter releases it.
extern IStream* g_pWordDataStream;

// Creates each property set that is absent, with its defaults.
void CreateWordPropertySets();
// Deletes the property sets and forgets them.
void DeleteWordPropertySets();
