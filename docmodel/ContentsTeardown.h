#pragma once
// Whether some document is letting its contents go: its lines and frames go together then, and
// a line deleted need not look for the frames anchored in it (their pages may be gone already).
bool IsAnyDocumentDestroyingContents();
