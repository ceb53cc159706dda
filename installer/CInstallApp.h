#pragma once
// The launcher program: the licence dialog, after the splash, and nothing once it closes.

class CInstallApp {
public:
    // Runs the licence dialog modally; false, because the program always ends with it.
    bool InitInstance();
};
