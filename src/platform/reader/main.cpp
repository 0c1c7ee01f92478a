// formula-reader: the program every reading of data from outside runs in,
// one program a reading (platform/readerProgram.h). The programs, the tests
// and the benchmarks start it; it is never started by hand.
#include "platform/readerProgram.h"

int main(int argc, char** argv) {
    reader::serve(argc, argv);
}
