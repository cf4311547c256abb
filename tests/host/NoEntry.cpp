// A library that loads but exports no EntryPointFunc.
extern "C" __attribute__((visibility("default"))) int NotAnEffect()
{
    return 42;
}
