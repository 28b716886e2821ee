// The process floor of the start-up memory benchmark (bench_startup.cpp): a program that loads the
// shared libraries the game loads (bench/CMakeLists.txt links the same ones, kept even though
// nothing here calls them) and returns at once, so that what the game adds above it is its own.
int main() { return 0; }
