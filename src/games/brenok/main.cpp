/*
 * Runs the shared main form on Brenok's profile and returns its result as the exit code.
 */
#include "common/frmMain.h"

int main(int argc, char** argv) { return frmMain::run(brenokProfile(), argc, argv); }
