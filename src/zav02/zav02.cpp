// Placeholder; the real library is written with the platform layer.
extern "C" int Correct(int, int) { return 0; }
