/*
 * Parses the command line through one table of option rows, each with a name, an optional value
 * placeholder, help text and an apply function. ParseOptions matches each argument to a row, takes
 * the next argument as its value when the row has one, and lets the row write Options; ParseState
 * carries whether a --down was seen from one row to the next. Once every argument is read,
 * combinations are checked: outputs sharing a file, motion without a batch run, and a frame
 * without a motion or picture. The same table produces the usage text and a Markdown table, so a
 * row added there appears in both. Every refusal throws WorkbenchError with kExitUsage.
 */
#include "Options.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "Failure.h"
#include "OutputFile.h"
#include "Text.h"
#include "ViewSetup.h"
#include "ViewTypes.h"

namespace {
// Being noreturn lets each caller fall through after the check without a return of its own.
[[noreturn]] void Malformed(const std::string& message) { throw WorkbenchError{kExitUsage, message}; }

// A whole number in [low, high], written in decimal with nothing around it.
bool ParseWhole(const std::wstring& text, long long low, long long high, long long* value)
{
    return ParseWholeNumber(text, low, high, *value) == WholeNumber::Parsed;
}

// Built once from the int32 limits, so that every pixel error quotes the same range the parse
// enforces.
const std::string kPixelRange = "from " + std::to_string(std::numeric_limits<std::int32_t>::min()) + " to " +
                                std::to_string(std::numeric_limits<std::int32_t>::max());

// "X,Y": a screen pixel, two 32-bit whole numbers.
ScreenPoint ParsePixel(const char* option, const std::wstring& text)
{
    // The bounds are held as long long, so a value past the int32 range is refused by the parse
    // and never reaches the narrowing cast below.
    const long long low = std::numeric_limits<std::int32_t>::min(), high = std::numeric_limits<std::int32_t>::max();
    // Only the first comma splits the text, so "1,2,3" passes "2,3" to the Y parse, which must
    // refuse it.
    size_t comma = text.find(L',');
    long long x = 0, y = 0;
    if (comma == std::wstring::npos || !ParseWhole(text.substr(0, comma), low, high, &x) ||
        !ParseWhole(text.substr(comma + 1), low, high, &y))
        Malformed(std::string("malformed gesture: ") + option + " expects a pixel X,Y in whole numbers " + kPixelRange +
                  ", got '" + Utf8(text) + "'");
    // Both values were checked against the int32 range, so the casts keep them unchanged.
    return ScreenPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

void SetView(const std::wstring& text, Options& options, ParseState&)
{
    long long view = 0;
    if (!ParseWhole(text, 0, kWorkbenchViews - 1, &view))
        Malformed("malformed gesture: --view expects a view number from 0 to " + std::to_string(kWorkbenchViews - 1) +
                  " (the workbench's views), got '" + Utf8(text) + "'");
    // The number was checked to lie between 0 and kWorkbenchViews - 1 before it is narrowed here.
    options.gesture.view = static_cast<std::int16_t>(view);
}

void SetViewType(const std::wstring& text, Options& options, ParseState&)
{
    long long type = 0;
    // The number is first checked against the int16 range and only then narrowed for the lookup.
    // For example, 70000 is refused rather than wrapping to a valid-looking type.
    if (!ParseWhole(text, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(), &type) ||
        !FindViewType(static_cast<std::int16_t>(type)))
        Malformed("malformed gesture: view type " + Utf8(text) + " is not one the host offers; valid view types: " +
                  OfferedViewTypeList());
    options.gesture.viewType = static_cast<std::int16_t>(type);
}

void SetSnap(const std::wstring& text, Options& options, ParseState&)
{
    float grid = 0.0f;
    if (!ParseGridSize(text, grid))
        Malformed("malformed gesture: --snap expects " + std::string(kGridSizeRange) + ", got '" + Utf8(text) + "'");
    // --snap also switches snapping on, so a --snap after --no-snap turns it back on, and the last
    // of the two given wins.
    options.gesture.snap = true;
    options.gesture.gridSize = grid;
}

void SetDown(const std::wstring& text, Options& options, ParseState& state)
{
    // Only the first --down sets ownButtonDown, so a second --down is refused.
    if (state.ownButtonDown)
        Malformed("malformed gesture: a gesture has one --down");
    options.gesture.buttonDown = ParsePixel("--down", text);
    state.ownButtonDown = true;
    // After this, drags come only from --drag options that follow this --down.
    options.gesture.drags.clear();  // the built-in drags belong to the built-in button-down
}

void AddDrag(const std::wstring& text, Options& options, ParseState& state)
{
    // The pixel is parsed before the order is checked, so "--drag abc" given before any --down
    // reports the malformed pixel first.
    ScreenPoint point = ParsePixel("--drag", text);
    if (!state.ownButtonDown)
        Malformed("malformed gesture: --drag " + Utf8(text) + " comes before any --down");
    options.gesture.drags.push_back(point);
}

void AddSetting(const std::wstring& text, Options& options, ParseState&)
{
    size_t equals = text.find(L'=');
    // The text splits at the first '=', so "A=b=c" sets A to "b=c". An empty name is refused, but
    // an empty value such as "A=" is kept.
    if (equals == std::wstring::npos || equals == 0)
        Malformed("--set expects Name=Value, got '" + Utf8(text) + "'");
    options.settings.push_back({text.substr(0, equals), text.substr(equals + 1)});
}

// The output files' fault, beside the host's methods: the K-th file fails as
// it is put in place.
const char kOutputFault[] = "OutputFiles::PutInPlace";

void AddFault(const std::wstring& text, Options& options, ParseState&)
{
    // "list" only sets the flag; the caller prints the fault list and ends the run before anything
    // is loaded.
    if (text == L"list") {
        options.listFaults = true;
        return;
    }
    const std::string request = Utf8(text);
    size_t equals = request.find('=');
    const std::string method = request.substr(0, equals);
    // The name before any '=' is compared first, so this output-file fault is recognised without
    // consulting the host's faultable methods.
    if (method == kOutputFault) {
        // Without "=K", an empty text reaches the number check and is refused with got ''.
        const std::string number = equals == std::string::npos ? "" : request.substr(equals + 1);
        const long long most = std::numeric_limits<std::int32_t>::max();
        long long k = 0;
        if (!ParseWhole(Wide(number), 1, most, &k))
            Malformed(std::string("--fail ") + kOutputFault + " expects the number of the output file that fails, " +
                      "from 1 to " + std::to_string(most) + ", got '" + number + "'");
        options.failingOutput = static_cast<size_t>(k);
        return;
    }
    // A method given without a mode gets "fail".
    const std::string mode = equals == std::string::npos ? "fail" : request.substr(equals + 1);
    const FaultableMethod* found = nullptr;
    // The full "Interface::Method" text is matched against each faultable method's interface name
    // and method name joined by "::".
    for (const FaultableMethod& candidate : FaultableMethods())
        if (method == std::string(candidate.interfaceName) + "::" + candidate.method)
            found = &candidate;
    if (!found)
        Malformed("--fail expects INTERFACE::METHOD[=MODE] naming a host method that can fail (see --fail list), got '" +
                  request + "'");
    Fault fault;
    // The three modes follow the help text: fail answers E_FAIL; nothing answers S_OK and writes
    // no outputs; null answers S_OK with a null interface and is allowed only for methods that
    // hand one back.
    if (mode == "fail")
        fault = Fault{E_FAIL, false, false};
    else if (mode == "nothing")
        fault = Fault{S_OK, true, false};
    else if (mode == "null" && found->handsBackInterface)
        fault = Fault{S_OK, false, true};
    else
        Malformed("--fail " + method + " expects the mode fail, nothing" +
                  (found->handsBackInterface ? ", or null" : " (it hands back no interface, so not null)") +
                  ", got '" + mode + "'");
    // The method text is kept for the "Fault:" line Run prints, and the fault key is what the
    // host's fault table is set with.
    options.faults.push_back({method, found->faultKey, fault});
}

void SetFrame(const std::wstring& text, Options& options, ParseState&)
{
    long long frame = 0;
    // Negative frames are refused here, so elsewhere a frame of 0 or more always means one was
    // given. The upper bound is only the int32 limit; RunMotion checks the frame against the
    // motion's real length later.
    if (!ParseWhole(text, 0, std::numeric_limits<std::int32_t>::max(), &frame))
        Malformed("--frame expects a frame number from 0 (the first), got '" + Utf8(text) + "'");
    options.frame = frame;
}

std::wstring NotEmpty(const char* option, const std::wstring& text)
{
    // ParseOptions guarantees a value exists, but the argument itself can be an empty string,
    // which would name no file.
    if (text.empty())
        Malformed(std::string("option ") + option + " expects a file name, got ''");
    return text;
}
}  // namespace

const std::vector<OptionRow>& OptionTable()
{
    // The function-local static is built on the first call and reused afterwards. The row order
    // here is the order of the usage text and the Markdown table. A null placeholder marks a flag
    // that takes no value.
    static const std::vector<OptionRow> table = {
        {"--module", "PATH", "the module to load (default: `Tarsiven.DLL` beside `workbench.exe`)",
         [](const std::wstring& v, Options& o, ParseState&) { o.modulePath = NotEmpty("--module", v); }},
        {"--set", "NAME=VALUE",
         "write a property before the gesture, through `GetIDsOfNames` and `Invoke`; the value must suit the "
         "property's type (a whole number for `NumSides`, `True` or `False` for `Corvalish`) and goes to the tool "
         "as typed (repeatable)",
         AddSetting},
        {"--script", "FILE",
         "run a JScript (`.js`) or VBScript (`.vbs`) file through the platform's script engine before the gesture; "
         "the tool is the named item `Tool`, and `Workbench.Echo(...)` prints a line",
         [](const std::wstring& v, Options& o, ParseState&) { o.scriptPath = NotEmpty("--script", v); }},
        {"--open", "FILE",
         "load a glTF 2.0 document (`.gltf` or `.glb`) into the host's document before anything else runs; the "
         "built-in gesture is then not replayed, only one given with `--down` (see Opening a document)",
         [](const std::wstring& v, Options& o, ParseState&) { o.openPath = NotEmpty("--open", v); }},
        {"--view", "N", "the view number of the gesture, 0 to " + std::to_string(kWorkbenchViews - 1) + " (default 0)",
         SetView},
        {"--view-type", "T",
         "the view type of the gesture's view (default 0; see View types), one the host offers: " +
             OfferedViewTypeList(),
         SetViewType},
        {"--snap", "GRID", "snap to a grid of this size, greater than 0 and at most 1000000 (default: snap on, grid 1)",
         SetSnap},
        {"--no-snap", nullptr, "do not snap",
         [](const std::wstring&, Options& o, ParseState&) { o.gesture.snap = false; }},
        {"--down", "X,Y",
         "button-down at screen pixel X,Y (whole numbers): starts a gesture of your own instead of the built-in one",
         SetDown},
        {"--drag", "X,Y", "a drag to pixel X,Y, after `--down` (repeatable, in order)", AddDrag},
        {"--no-up", nullptr, "end without releasing the button: the preview stays, nothing is built",
         [](const std::wstring&, Options& o, ParseState&) { o.gesture.buttonUp = false; }},
        {"--fit", nullptr,
         "fit a skeleton to the opened document's character in the gesture's view (front by default): the tool's "
         "own drag over a box the host chooses, then each joint moved to its place in the body (see Fitting a "
         "skeleton); the built-in gesture is then not replayed",
         [](const std::wstring&, Options& o, ParseState&) { o.fit = true; }},
        {"--bind", nullptr,
         "bind the opened document's meshes to its skeletons with automatic weights (after `--fit`, when given; see "
         "Binding a character); the saved glTF or GLB then carries the skins and weights",
         [](const std::wstring&, Options& o, ParseState&) { o.bind = true; }},
        {"--unbind", nullptr,
         "take the opened document's bindings away, as Rig > Unbind does (before `--bind`, when given); the saved "
         "glTF or GLB then carries no skin for those meshes",
         [](const std::wstring&, Options& o, ParseState&) { o.unbind = true; }},
        {"--motion", "FILE",
         "read a BVH motion file and put it on the document's skeleton (after `--fit` and `--bind`, when given; see "
         "docs/motion.md): its joints matched to ours by name, its rest pose to ours, its hips' path scaled to ours; "
         "the saved glTF or GLB then holds it as an animation and the BVH file as its motion",
         [](const std::wstring& v, Options& o, ParseState&) { o.motionPath = NotEmpty("--motion", v); }},
        {"--test-motion", nullptr,
         "put the built-in test motion on the document's skeleton instead, as Rig > Test motion does",
         [](const std::wstring&, Options& o, ParseState&) { o.testMotion = true; }},
        {"--frame", "N",
         "draw the picture (`--svg`) at frame N of the motion, counted from 0, the meshes posed with it",
         SetFrame},
        {"--window", nullptr,
         "open the interactive window (below) instead of replaying the gesture; `--view`, `--view-type` and "
         "`--snap`/`--no-snap` set up its view, and the report, `--journal`, `--svg` and the export files follow "
         "when it closes",
         [](const std::wstring&, Options& o, ParseState&) { o.window = true; }},
        {"--fail", "INTERFACE::METHOD[=MODE]",
         "make a host method misbehave: MODE `fail` answers E_FAIL (the default), `nothing` answers S_OK and writes "
         "no outputs, `null` answers S_OK and hands back a null interface (repeatable; `--fail list` lists the "
         "methods); `OutputFiles::PutInPlace=K` makes the K-th output file fail as it is put in place",
         AddFault},
        {"--journal", nullptr,
         "print the run as a story: every tool event with its arguments and HRESULT, and under it the host calls it "
         "made, with their arguments (floats as the shortest decimals that read back exactly) and injected faults",
         [](const std::wstring&, Options& o, ParseState&) { o.journal = true; }},
        {"--svg", "FILE", "draw the picture into FILE",
         [](const std::wstring& v, Options& o, ParseState&) { o.svgPath = NotEmpty("--svg", v); }},
        {"--gltf", "FILE", "write the document's skeletons as glTF 2.0 (see Export)",
         [](const std::wstring& v, Options& o, ParseState&) { o.gltfPath = NotEmpty("--gltf", v); }},
        {"--glb", "FILE", "the same glTF as one binary `.glb` file",
         [](const std::wstring& v, Options& o, ParseState&) { o.glbPath = NotEmpty("--glb", v); }},
        {"--bvh", "FILE", "write the skeleton as BVH; a second one to FILE-2.bvh, ... (see Export)",
         [](const std::wstring& v, Options& o, ParseState&) { o.bvhPath = NotEmpty("--bvh", v); }},
        {"--help", nullptr, "the options",
         [](const std::wstring&, Options& o, ParseState&) { o.help = true; }},
    };
    return table;
}

Options ParseOptions(const std::vector<std::wstring>& arguments)
{
    Options options;
    ParseState state;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = Utf8(arguments[i]);
        // "-h" and "/?" are treated as --help before the table lookup.
        if (name == "-h" || name == "/?")
            name = "--help";
        const OptionRow* row = nullptr;
        // Names must match exactly, so a prefix such as "--vie" counts as unknown.
        for (const OptionRow& candidate : OptionTable())
            if (name == candidate.name)
                row = &candidate;
        if (!row)
            Malformed("unknown option '" + name + "' (see --help)");
        std::wstring value;
        if (row->value) {
            if (i + 1 >= arguments.size())
                Malformed("option " + name + " needs a value (see --help)");
            // The following argument is taken as the value whatever it looks like, so "--svg
            // --help" names a file called "--help".
            value = arguments[++i];
        }
        // Rows run in command-line order against the same state, which is how --drag knows whether
        // a --down came before it.
        row->apply(value, options, state);
    }
    // Outputs named for one file are refused before anything runs; the BVH
    // files of later skeletons are checked when they are known.
    std::vector<OutputTarget> outputs;
    // The BVH path given here is only the first skeleton's file; the files for later skeletons are
    // named from it and checked once they are known.
    for (const OutputTarget& output : {OutputTarget{options.svgPath, FileKind::Picture},
                                       OutputTarget{options.gltfPath, FileKind::Gltf},
                                       OutputTarget{options.glbPath, FileKind::Glb},
                                       OutputTarget{options.bvhPath, FileKind::Bvh}})
        if (!output.path.empty())
            outputs.push_back(output);
    RefuseSharedTargets(outputs);
    // Motion belongs to a batch run on the document's skeleton; a frame to a motion's picture.
    const bool motion = !options.motionPath.empty() || options.testMotion;
    // These checks run after every argument is read, so the order of options on the command line
    // does not affect them.
    if (!options.motionPath.empty() && options.testMotion)
        Malformed("--motion and --test-motion each put a motion on the skeleton: give one");
    if (motion && options.window)
        Malformed("--motion and --test-motion are for a run without the window; in the window, Rig > Apply motion "
                  "and Rig > Test motion");
    if (options.frame >= 0 && !motion)
        Malformed("--frame picks a frame of a motion: give --motion or --test-motion");
    if (options.frame >= 0 && options.svgPath.empty())
        Malformed("--frame picks the frame the picture shows: give --svg");
    // An opened document is the run's subject: a gesture runs on it only when asked for.
    if ((!options.openPath.empty() || options.fit || options.unbind || options.bind) && !state.ownButtonDown)
        options.gesture.skipped = true;
    return options;
}

namespace {
// The effect texts carry Markdown backticks; the usage text strips them, while OptionsMarkdown
// keeps them.
std::string WithoutBackticks(const std::string& text)
{
    std::string plain;
    for (char c : text)
        if (c != '`')
            plain += c;
    return plain;
}

// Appends the words of `text` after `indent` columns, lines at most 79 wide.
void AppendWrapped(std::string& out, const std::string& text, size_t indent, size_t column)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        // A word goes onto a new line only when something already follows the indent on this one.
        // So a word too long for an empty line is still written there, past column 79. For
        // example, with column at 70, a 10-letter word needs 70 + 1 + 10 = 81, so it wraps.
        if (column > indent && column + 1 + word.size() > 79) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (column > indent) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        // Splitting on single spaces means two spaces in a row produce an empty word, which still
        // adds one space.
        start = end + 1;
    }
    // The newline ends the option's text, so the next row's head starts on a fresh line.
    out += '\n';
}

std::string Synopsis(const OptionRow& row) { return std::string(row.name) + (row.value ? std::string(" ") + row.value : ""); }
}  // namespace

std::string UsageText()
{
    std::string text = "Usage: workbench.exe [options]\n"
                       "Loads a tool module, shows the tool and its property panel, replays a\n"
                       "click-and-drag gesture in a substitute host and reports what the tool did.\n"
                       "\n";
    // Option texts start at column 22.
    const size_t indent = 22;
    for (const OptionRow& row : OptionTable()) {
        std::string head = "  " + Synopsis(row);
        size_t column = head.size();
        // The head must end before column 21 so that at least one space separates it from the
        // text. "  --view N" is 10 wide and is padded to 22. "  --fail INTERFACE::METHOD[=MODE]"
        // is 33 wide, so its text starts on the next line at the indent.
        if (column + 1 < indent) {
            head += std::string(indent - column, ' ');
            column = indent;
        } else {
            head += "\n" + std::string(indent, ' ');
            column = indent;
        }
        text += head;
        AppendWrapped(text, WithoutBackticks(row.effect), indent, column);
    }
    // The view size and exit codes here are fixed text, not taken from any constant, so they must
    // change together with the code they describe.
    text += "\n"
            "The view is 800 x 800 pixels, world origin at pixel 400,400, 32 pixels per unit.\n"
            "Exit codes: 0 success, 1 other failure, 2 malformed option or gesture, or two\n"
            "outputs for one file, 3 module not loadable, 4 not a tool module, 5 unknown\n"
            "property or rejected value, 6 script error, 7 the document to open cannot be read,\n"
            "8 the motion cannot be read or put on the skeleton.\n";
    return text;
}

std::string OptionsMarkdown()
{
    std::string text = "| Option | Effect |\n|---|---|\n";
    // Each row's synopsis and effect text go into one table row as written, backticks included.
    for (const OptionRow& row : OptionTable())
        text += "| `" + Synopsis(row) + "` | " + row.effect + " |\n";
    return text;
}

std::string FaultListText()
{
    std::string text = "Host methods:\n";
    for (const FaultableMethod& method : FaultableMethods())
        text += std::string(method.interfaceName) + "::" + method.method +
                (method.handsBackInterface ? "   (modes fail, nothing, null)\n" : "   (modes fail, nothing)\n");
    // The output-file fault is listed after the host's methods because it is handled by AddFault
    // itself and does not appear in FaultableMethods.
    return text + "The output files:\n" + kOutputFault + "   (mode K: the K-th file put in place fails)\n";
}
