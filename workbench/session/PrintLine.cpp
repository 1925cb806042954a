#include "PrintLine.h"

#include <cstdio>

void PrintText(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}
