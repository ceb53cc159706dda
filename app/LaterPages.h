#pragma once
// The body pages an opening leaves to read later (CKivDoc::s_readLaterPagesLater) are read once
// the view has painted its first page, from the event loop, and before any input of the user
// reaches the program; anything that looks past the pages read reads them itself.
class CKivDoc;

// Called once doc is open: while pages wait, the first input event reads them before it goes on.
void HoldInputForLaterPages(CKivDoc* doc);
// Called after a view of doc has painted: when pages wait, they are read next in the event loop.
void ReadLaterPagesSoon(CKivDoc* doc);
