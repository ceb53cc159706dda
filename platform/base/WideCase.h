#pragma once
// Upper and lower case of the wide characters: Latin, Latin-1, Greek and Cyrillic letters have
// a case; every other character is its own upper and lower case.

char16_t ToLowerWide(char16_t c);
char16_t ToUpperWide(char16_t c);
// The character is an upper-case letter.
bool IsUpperWide(char16_t c);
