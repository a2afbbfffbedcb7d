#include "app/app.h"

// Our own main keeps the command line's bytes: file names need not be valid UTF-8.
int main(int argc, char** argv) {
  MyApp::SetRawArgs(argc, argv);
  return wxEntry(argc, argv);
}
