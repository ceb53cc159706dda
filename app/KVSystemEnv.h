#pragma once
// provisional: the process-wide environment record; until the application shell builds it, it
// holds only the line the table pen draws with (a solid black line of 6 twips).
#include "tables/KVBorderLineInfo.h"

class KVSystemEnv {
public:
    KVBorderLineInfo m_tableLine;
};

inline KVSystemEnv g_systemEnv;
