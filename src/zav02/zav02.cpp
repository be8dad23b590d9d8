// The maker's utility library, loaded by the program at run time from its own folder.
// Nothing on this platform needs correcting or a native window handle, so both calls work on
// plain numbers only and touch nothing: the program does the actual work with Qt.

extern "C" {

// Start-up calls this once with two zeros and ignores the answer. It answers the sum of its
// arguments (wrapping like unsigned arithmetic, never overflowing), which lets a caller see
// that the library answered.
__attribute__((visibility("default"))) int Correct(int a, int b)
{
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}

// Answers whether the caller should keep its window above all others: always yes.
__attribute__((visibility("default"))) int SetTopmost(void)
{
    return 1;
}

} // extern "C"
