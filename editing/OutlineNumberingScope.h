#pragma once
// How far outline numbers count: through one text. The body's text runs on over all its pages;
// each master page's text is a text of its own, although the master pages' text frames continue
// one another for layout: a list on one master page neither counts on from another master page's
// list nor renumbers it.
class KVLine;

// Whether the two lines belong to one numbered text: not when either stands on a master page
// that the other does not stand on.
bool InOneNumberedText(const KVLine* a, const KVLine* b);
