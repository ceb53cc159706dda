#pragma once
// What a benchmark program installs before its benchmarks run, as the word processor does at
// start-up: the programs over the layers install the classes frames are made with, the programs
// that stand outside the layers nothing.
void SetUpProgram();
