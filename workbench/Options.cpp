/*
 * Parses the workbench's command line into Options and supplies its help text. Arguments are read
 * left to right. Each option that takes a value consumes the next argument, a repeated single
 * option overwrites the earlier one, and --set and --drag collect in order. The first malformed
 * option throws a WorkbenchError with kExitUsage, so parsing stops there and no Options is
 * returned. The first --down replaces the gesture's button-down and clears the drags it started
 * with, and a --drag before any --down is refused.
 */
#include "Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Failure.h"
#include "Text.h"
#include "ViewTypes.h"

namespace {
// Every parse error leaves through this throw, carrying kExitUsage as the exit code.
[[noreturn]] void Malformed(const std::string& message) { throw WorkbenchError{kExitUsage, message}; }

// A whole number in [low, high], written in decimal with nothing around it.
bool ParseWhole(const std::wstring& text, long low, long high, long* value)
{
    // Empty text is refused here, because wcstol would read no digits, return 0 and leave end at
    // the terminator, which would pass the check below.
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    // wcstol sets errno only on overflow, so a stale value left from earlier would refuse a good
    // number.
    errno = 0;
    long parsed = std::wcstol(text.c_str(), &end, 10);
    // A leading sign is accepted; trailing text, as in '5px', leaves end short of the terminator
    // and is refused.
    if (errno != 0 || *end != L'\0' || parsed < low || parsed > high)
        return false;
    *value = parsed;
    return true;
}

// "X,Y": a screen pixel, two 32-bit whole numbers.
bool ParsePixel(const std::wstring& text, ScreenPoint* point)
{
    // Only the first comma splits, so '1,2,3' gives the y text '2,3', which ParseWhole refuses.
    size_t comma = text.find(L',');
    if (comma == std::wstring::npos)
        return false;
    long x = 0, y = 0;
    // Limits are those of std::int32_t, so the casts below keep the value unchanged.
    const long low = std::numeric_limits<std::int32_t>::min(), high = std::numeric_limits<std::int32_t>::max();
    if (!ParseWhole(text.substr(0, comma), low, high, &x) || !ParseWhole(text.substr(comma + 1), low, high, &y))
        return false;
    point->x = static_cast<std::int32_t>(x);
    point->y = static_cast<std::int32_t>(y);
    return true;
}

std::int16_t ParseShort(const std::wstring& option, const std::wstring& text, const char* what)
{
    long value = 0;
    // These are the int16_t limits named in the message, so the cast below keeps the value.
    if (!ParseWhole(text, -32768, 32767, &value))
        Malformed("malformed gesture: " + Utf8(option) + " expects " + what + " (a whole number from -32768 to 32767), got '" +
                  Utf8(text) + "'");
    return static_cast<std::int16_t>(value);
}

float ParseGrid(const std::wstring& text)
{
    wchar_t* end = nullptr;
    // For empty text wcstod is not called, and the check below tests empty first, so end is only
    // read after a parse.
    double grid = text.empty() ? 0.0 : std::wcstod(text.c_str(), &end);
    // Trailing text, non-finite values, zero, negatives and values above 1e6 are refused: '0.5'
    // passes, while '0', 'inf' and '1e7' fail.
    if (text.empty() || *end != L'\0' || !std::isfinite(grid) || !(grid > 0.0) || grid > 1e6)
        Malformed("malformed gesture: --snap expects a grid size greater than 0, got '" + Utf8(text) + "'");
    return static_cast<float>(grid);
}
}  // namespace

Options ParseOptions(const std::vector<std::wstring>& arguments)
{
    Options options;
    bool ownButtonDown = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& option = arguments[i];
        // The option's value: the next argument, which must exist.
        auto value = [&]() -> const std::wstring& {
            if (i + 1 >= arguments.size())
                Malformed("option " + Utf8(option) + " needs a value (see --help)");
            return arguments[++i];
        };

        // --help only sets a flag and parsing goes on, so a later bad option still throws.
        if (option == L"--help" || option == L"-h" || option == L"/?") {
            options.help = true;
        } else if (option == L"--module") {
            options.modulePath = value();
        } else if (option == L"--set") {
            const std::wstring& setting = value();
            size_t equals = setting.find(L'=');
            // An empty name is refused but an empty value, as in 'Name=', is kept; only the first
            // '=' splits, so 'A=b=c' sets A to 'b=c'.
            if (equals == std::wstring::npos || equals == 0)
                Malformed("--set expects Name=Value, got '" + Utf8(setting) + "'");
            options.settings.push_back({setting.substr(0, equals), setting.substr(equals + 1)});
        } else if (option == L"--script") {
            options.scriptPath = value();
        } else if (option == L"--journal") {
            options.journal = true;
        } else if (option == L"--svg") {
            options.svgPath = value();
        } else if (option == L"--gltf") {
            options.gltfPath = value();
        } else if (option == L"--glb") {
            options.glbPath = value();
        } else if (option == L"--bvh") {
            options.bvhPath = value();
        } else if (option == L"--view") {
            options.gesture.view = ParseShort(option, value(), "a view number");
        } else if (option == L"--view-type") {
            // The number is parsed first, so 'x' fails as not a number, while a number that
            // FindViewType does not know fails with the list of offered types.
            options.gesture.viewType = ParseShort(option, value(), "a view type");
            if (!FindViewType(options.gesture.viewType))
                Malformed("malformed gesture: view type " + std::to_string(options.gesture.viewType) +
                          " is not one the host offers; valid view types: " + OfferedViewTypeList());
        } else if (option == L"--snap") {
            // --snap turns snapping on and sets the grid; a later --no-snap turns it off but keeps
            // the grid size, and whichever comes last wins.
            options.gesture.snap = true;
            options.gesture.gridSize = ParseGrid(value());
        } else if (option == L"--no-snap") {
            options.gesture.snap = false;
        } else if (option == L"--down") {
            // The value is taken before the duplicate check, so a second --down with no value
            // reports the missing value.
            const std::wstring& text = value();
            if (ownButtonDown)
                Malformed("malformed gesture: a gesture has one --down");
            if (!ParsePixel(text, &options.gesture.buttonDown))
                Malformed("malformed gesture: --down expects a pixel X,Y in whole numbers, got '" + Utf8(text) + "'");
            ownButtonDown = true;
            options.gesture.drags.clear();  // the built-in drags belong to the built-in button-down
        } else if (option == L"--drag") {
            const std::wstring& text = value();
            ScreenPoint point{};
            if (!ParsePixel(text, &point))
                Malformed("malformed gesture: --drag expects a pixel X,Y in whole numbers, got '" + Utf8(text) + "'");
            // The pixel is checked before the order, so a malformed --drag reports its text even
            // before any --down.
            if (!ownButtonDown)
                Malformed("malformed gesture: --drag " + Utf8(text) + " comes before any --down");
            // Drags are replayed in the order given, each after the button-down.
            options.gesture.drags.push_back(point);
        } else if (option == L"--window") {
            options.window = true;
        } else if (option == L"--no-up") {
            // ReplayGesture then skips OnButtonUp, so the gesture ends with the button still down.
            options.gesture.buttonUp = false;
        } else {
            // Anything else, including a stray value with no option before it, is an error.
            Malformed("unknown option '" + Utf8(option) + "' (see --help)");
        }
    }
    return options;
}

const char* UsageText()
{
    // The defaults and exit codes listed here are plain text, so they must be kept in step with
    // the code by hand; by the stated scale, pixel 432 across lies one unit from the origin.
    return "Usage: workbench.exe [options]\n"
           "Loads a tool module, shows the tool and its property panel, replays a\n"
           "click-and-drag gesture in a substitute host and reports what the tool did.\n"
           "\n"
           "  --module PATH      the module to load (default: Tarsiven.DLL beside workbench.exe)\n"
           "  --set NAME=VALUE   write a property through IDispatch before the gesture (repeatable)\n"
           "  --script FILE      run a JScript (.js) or VBScript (.vbs) file first; the tool is the\n"
           "                     named item Tool, and Workbench.Echo(text) prints a line\n"
           "  --view N           the view number of the gesture (default 0)\n"
           "  --view-type T      the view type of the gesture's view (default 0, front; 1 top,\n"
           "                     2 left, 3 right, 4 back, 5 bottom, 6 the tool's own turn)\n"
           "  --snap GRID        snap to a grid of this size (default: snap on, grid 1)\n"
           "  --no-snap          do not snap\n"
           "  --down X,Y         button-down at screen pixel X,Y (replaces the built-in gesture)\n"
           "  --drag X,Y         a drag to pixel X,Y, after --down (repeatable, in order)\n"
           "  --no-up            end the gesture without releasing the button\n"
           "  --journal          print every call the host received, in order\n"
           "  --svg FILE         draw the view into FILE, and into FILE with .png when\n"
           "                     rsvg-convert can be found\n"
           "  --gltf FILE        write the skeletons as glTF 2.0 (.gltf, buffer embedded)\n"
           "  --glb FILE         the same as one binary .glb file\n"
           "  --bvh FILE         write the skeleton as BVH (a second one to FILE-2.bvh, ...)\n"
           "  --window           open a window to drag in instead of replaying the gesture;\n"
           "                     the report is printed when the window closes\n"
           "  --help             this text\n"
           "\n"
           "The view is 800 x 800 pixels, world origin at pixel 400,400, 32 pixels per unit.\n"
           "Exit codes: 0 success, 1 other failure, 2 malformed option or gesture, 3 module\n"
           "not loadable, 4 not a tool module, 5 unknown property or rejected value, 6 script\n"
           "error.\n";
}
