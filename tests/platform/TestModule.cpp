// A tiny shared library that the loader tests load by name.
extern "C" __attribute__((visibility("default"))) int TestEntry(int v)
{
    return v + 1;
}
