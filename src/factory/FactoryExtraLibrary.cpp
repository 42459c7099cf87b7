#include "factory/FactoryExtraLibrary.h"

std::vector<Def> extraLibrary()
{
    // No further lists are installed yet; the writer appends whatever this returns.
    return {};
}
