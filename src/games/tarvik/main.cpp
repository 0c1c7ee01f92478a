/*
 * Runs the main window on Tarvik's profile and returns its result.
 */
#include "ui/main/frmMain.h"
#include "games/registry.h"

int main(int argc, char** argv) { return frmMain::run(tarvikProfile(), argc, argv); }
