/*
 * Flushes stdout before a problem goes to stderr, so earlier output appears first.
 */
#include "PrintLine.h"

#include <cstdio>

void PrintText(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

void PrintProblem(const std::string& message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "workbench: %s\n", message.c_str());
    std::fflush(stderr);
}
