// The start-up benchmark's baseline: a C++ program that does nothing but
// links the C++ library, as every program of the suite does.
#include <iostream>

int main() {
  return std::cout.good() ? 0 : 1;
}
