// The program's entry point; start-up and the run loop live in main/.
#include "main/main.hpp"

int main() {
  return quillfen::main::main();
}
