#pragma once
// A paragraph change made with no text to take it changes the document's default entries of the
// attribute tables (index 0), which every line and character without a format of its own uses.
class CKivDoc;

// The lines whose paragraph attribute is the default one (and, when the character default
// changed, the lines holding characters of it) take the changed entry only when laid out again:
// they are marked and laid out now, the body text whole and then every other frame that holds
// one, so that the document shows, and saves, the text as its attributes say.
void RelayoutDefaultFormatText(CKivDoc* doc, bool paragraphDefaultChanged, bool characterDefaultChanged);
