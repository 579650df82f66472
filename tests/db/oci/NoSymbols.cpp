// A shared library without any Oracle Call Interface entry point, for the missing-symbol message.
extern "C" int tessaroNotAnOracleClient()
{
    return 1;
}
