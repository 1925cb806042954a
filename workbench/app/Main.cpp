// The workbench: a host for a tool module, built on the substitute host. It
// loads the module as a host does, shows the tool and its property panel,
// applies settings and scripts, replays a click-and-drag gesture in a view,
// and reports in words and a picture what the tool did to the document.

#include <windows.h>
#include <objbase.h>

#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "AutomaticWeights.h"
#include "DocumentSkin.h"
#include "DocumentReader.h"
#include "DocumentSkeletons.h"
#include "Failure.h"
#include "GestureReplay.h"
#include "JournalText.h"
#include "Options.h"
#include "OutputFile.h"
#include "PrintLine.h"
#include "PropertyPanel.h"
#include "ScriptRunner.h"
#include "SkeletonExport.h"
#include "SkeletonFit.h"
#include "SkeletonMotion.h"
#include "SkeletonReport.h"
#include "SubstituteHost.h"
#include "SvgPicture.h"
#include "Text.h"
#include "ToolModule.h"
#include "ToolProperties.h"
#include "WorkbenchWindow.h"

namespace {
// A binding quicker than this says nothing while it runs; a longer one says
// how far it is this often.
constexpr std::chrono::seconds kQuietBinding{1};

// COM for the tool's automation and the script engines, for the whole run.
class ComApartment {
public:
    ComApartment()
    {
        HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (FAILED(hr))
            throw WorkbenchError{kExitFailure, "COM cannot be started: " + ErrorText(hr)};
    }
    ~ComApartment() { CoUninitialize(); }
};

// Holds the tool attached to the host's document and views for as long as it
// lives, as a host does while the tool is active.
class Attachment {
public:
    Attachment(IVisualPlugin& tool, SubstituteHost& host) : m_tool(tool)
    {
        size_t first = host.journal().BeginEvent();
        HRESULT hr = tool.Attach(&host.document, &host.views);
        host.journal().EndEvent(first, "Attach(document, views)", ResultName(hr));
        if (FAILED(hr))
            throw WorkbenchError{kExitFailure, "the tool refused to attach: " + ErrorText(hr)};
    }
    ~Attachment() { m_tool.Detach(); }

private:
    IVisualPlugin& m_tool;
};

// The picture at frame `frame` of the document's clip: the skeletons in
// its pose and the bound meshes skinned by it, as the window shows them.
PictureFrame FrameOfClip(const Document& document, long long frame, TriangleMesh& meshes)
{
    const SkeletonClip& clip = *document.clip;
    const std::size_t number = static_cast<std::size_t>(frame);
    PictureFrame picture{PoseAtFrame(clip, number), ""};
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "%.2f s", clip.motion.SecondsAt(number));
    picture.caption = "Frame " + std::to_string(number) + " of " + std::to_string(clip.motion.FrameCount()) + " (" +
                      seconds + ") of the motion '" + PrintableText(clip.motion.name) + "'.";
    meshes.vertices = PosedVertices(SkinOf(document), meshes.vertices, picture.pose);
    return picture;
}

// The run's files, all or none: the picture, drawn with `view` (at
// `frame` of the document's clip, when not -1), and the exports. Throws
// WorkbenchError when they cannot be made or written.
ExportReport WriteRunFiles(SubstituteHost& host, const Document& document, const Options& options,
                           const Gesture& view)
{
    OutputFiles outputs;
    outputs.FailPuttingInPlace(options.failingOutput);
    if (!options.svgPath.empty()) {
        TriangleMesh meshes = document.Triangles();
        if (options.frame >= 0 && document.clip) {
            const PictureFrame frame = FrameOfClip(document, options.frame, meshes);
            outputs.Add(options.svgPath, SvgPicture(host, view, &meshes, &frame), FileKind::Picture);
        } else {
            outputs.Add(options.svgPath, SvgPicture(host, view, &meshes), FileKind::Picture);
        }
    }
    ExportReport exported =
        ExportSkeletons(document, host.document.skeleton, {options.gltfPath, options.glbPath, options.bvhPath}, outputs);
    outputs.WriteAll();
    return exported;
}

// Fits a skeleton to the document's character in the gesture's view; a
// document without a mesh, or a view the fit cannot work in, ends the run
// as a malformed request does.
FitOutcome RunFit(IVisualPlugin& tool, SubstituteHost& host, const Document& document, const Gesture& view)
{
    FitOutcome outcome = FitSkeleton(tool, host, view.view, view.viewType, document.Triangles());
    if (!outcome.fitted)
        throw WorkbenchError{kExitUsage, "cannot fit a skeleton: " + outcome.problem};
    return outcome;
}

// Binds the document's meshes to its skeletons; nothing to bind ends the
// run as a malformed request does. A binding that takes longer than a
// second says on stderr how far it is, once a second.
void RunBind(SubstituteHost& host, Document& document)
{
    BindControl control;
    const auto start = std::chrono::steady_clock::now();
    auto nextReport = start + kQuietBinding;
    control.report = [&nextReport](double done) {
        const auto now = std::chrono::steady_clock::now();
        if (now < nextReport)
            return;
        nextReport = now + kQuietBinding;
        PrintProblem("binding with automatic weights: " + std::to_string(static_cast<int>(done * 100)) + "% done");
    };
    BindOutcome outcome = BindAutomaticWeights(document, host.document.skeleton, control);
    if (!outcome.problem.empty())
        throw WorkbenchError{kExitUsage, "cannot bind: " + outcome.problem};
    for (const std::string& note : outcome.notes)
        PrintProblem(note);
    document.bindings = std::move(outcome.bindings);
    PrintText(BindText(outcome) + "\n" + BindStagesText(outcome) + "\n");
}

// Puts the motion the options name on the document's skeleton; a motion
// that cannot be read or put there ends the run, before any file is written.
void RunMotion(SubstituteHost& host, Document& document, const Options& options)
{
    const MotionOutcome outcome = options.testMotion ? TestMotionFor(host.document.skeleton)
                                                     : MotionFromFile(options.motionPath, host.document.skeleton);
    const std::string named = options.testMotion ? "the test motion" : "the motion '" + Utf8(options.motionPath) + "'";
    if (!outcome.problem.empty())
        throw WorkbenchError{kExitMotionRefused, "cannot use " + named + ": " + outcome.problem};
    const std::size_t frames = outcome.clip->motion.FrameCount();
    if (options.frame >= static_cast<long long>(frames))
        throw WorkbenchError{kExitUsage, "--frame " + std::to_string(options.frame) + " is beyond the motion's last frame, " +
                                             std::to_string(frames - 1)};
    document.clip = outcome.clip;
    PrintText(MotionText(outcome));
}

// Takes the document's bindings away, but those the workbench could not
// redo, which stay with a line saying so.
void RunUnbind(Document& document)
{
    UnbindOutcome outcome = Unbound(document);
    for (const std::string& note : outcome.notes)
        PrintProblem(note);
    document.bindings = std::move(outcome.bindings);
    PrintLine("Unbound " + Counted(outcome.unbound, "mesh", "meshes"));
}

int Run(Options options)
{
    // The document to open is read and checked first: a file that is refused
    // ends the run before anything is loaded, printed or written.
    Document document;
    if (!options.openPath.empty()) {
        std::string reason;
        if (!ReadDocumentFile(options.openPath, document, reason))
            throw WorkbenchError{kExitDocumentUnreadable, "cannot open '" + Utf8(options.openPath) + "': " + reason};
    }

    ComApartment com;
    SubstituteHost host;
    // Its skeletons are the document's before the tool, or any fault, meets
    // the host: with no fault in place the host makes every bone.
    const std::size_t openedBones = document.bones.size(), openedSkeletons = document.SkeletonCount();
    CreateSkeletons(document, host);

    ToolModule module(options.modulePath.empty() ? DefaultModulePath() : options.modulePath);
    IVisualPlugin& tool = module.Tool();
    ToolIdentity identity = AskIdentity(tool);
    PrintText("Module: " + Utf8(module.Path()) + " (offers " + Counted(module.ToolCount(), "tool", "tools") + ")\n");
    PrintText("Tool: " + identity.name + "\nVersion: " + identity.version + "\nDescription: " + identity.description +
          "\nIcon: " + identity.icon + "\n\n");
    if (!options.openPath.empty())
        PrintText("Opened: " + Utf8(options.openPath) + " (" + Counted(openedSkeletons, "skeleton", "skeletons") +
                  ", " + Counted(openedBones, "bone", "bones") + ")\n\n");

    // Faults are in place before the tool first meets the host.
    for (const FaultRequest& request : options.faults) {
        host.faults().Set(request.key, request.fault);
        PrintText("Fault: " + request.method + " " + DescribeFault(request.fault) + "\n");
    }
    if (options.failingOutput)
        PrintText("Fault: OutputFiles::PutInPlace fails at output file " + std::to_string(options.failingOutput) +
                  ", as if another program held it\n");
    if (!options.faults.empty() || options.failingOutput)
        PrintText("\n");

    Attachment attachment(tool, host);
    for (const PropertySetting& setting : options.settings) {
        SetProperty(tool, setting, host.journal());
        PrintText("Set " + Utf8(setting.name) + " = " + Utf8(setting.value) + "\n");
    }
    if (!options.scriptPath.empty()) {
        PrintText("Script " + Utf8(options.scriptPath) + "\n");
        RunScript(options.scriptPath, tool, host.journal());
    }
    if (!options.settings.empty() || !options.scriptPath.empty())
        PrintText("\n");
    // The run's files: written as the window closes, or else after the report.
    // The window may try more than once (a close that failed, or one called
    // off); the last try is the one that counts.
    std::optional<ExportReport> written;
    std::optional<WorkbenchError> closeFailure;
    if (options.window) {
        CloseWriter writeOnClose;
        if (!options.svgPath.empty() || !options.gltfPath.empty() || !options.glbPath.empty() ||
            !options.bvhPath.empty())
            writeOnClose = [&](const Gesture& view) {
                written.reset();
                closeFailure.reset();
                try {
                    written = WriteRunFiles(host, document, options, view);
                } catch (const WorkbenchError& error) {
                    closeFailure = error;
                    throw;
                }
                return !options.gltfPath.empty() || !options.glbPath.empty();  // the document itself
            };
        RunWindow(tool, host, document, options.gesture, writeOnClose, options.openPath);
        // The panel as the user left it, then the document, as a batch run prints them.
        PrintText(PanelText(ReadPropertyPanel(tool)) + "\n");
    } else {
        PrintText(PanelText(ReadPropertyPanel(tool)) + "\n");
        if (options.gesture.skipped && !options.fit) {
            PrintText("No gesture: the document as opened (--down makes one)\n\n");
        } else if (!options.gesture.skipped) {
            GestureReplay replay = ReplayGesture(tool, host, options.gesture);
            PrintText(GestureText(options.gesture, replay, host) + "\n");
        }
        if (options.fit) {
            PrintText(FitText(RunFit(tool, host, document, options.gesture)) + "\n");
            options.gesture.fitted = true;
        }
        if (options.unbind)
            RunUnbind(document);
        if (options.bind) {
            RunBind(host, document);
            options.gesture.bound = true;
        }
        if (!options.motionPath.empty() || options.testMotion)
            RunMotion(host, document, options);
    }
    PrintText(SkeletonText(host.document.skeleton));

    if (options.journal) {
        const Journal& journal = host.journal();
        PrintText("\nJournal: " + std::to_string(journal.Events().size()) + " tool events and " +
              std::to_string(journal.Lines().size()) + " host calls in order\n");
        PrintText(JournalStory(journal));
    }

    // Files the window could not write end the run as a batch failure does,
    // without a second try behind the user's back.
    if (closeFailure)
        throw *closeFailure;
    if (!written)
        written = WriteRunFiles(host, document, options, options.gesture);
    const ExportReport& exported = *written;
    if (!options.svgPath.empty())
        PrintText("\nPicture: " + Utf8(options.svgPath) + "\n");
    if (!exported.written.empty())
        PrintText("\n" + exported.written);
    for (const std::string& note : exported.notes)
        PrintProblem(note);  // a remark: the run goes on
    return kExitSuccess;
}
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // Lines end in LF alone, as the Unix tools that read the workbench's output
    // under Wine expect; a Windows console shows them just as well.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::wstring> arguments(argv + 1, argv + argc);
    try {
        Options options = ParseOptions(arguments);
        if (options.help) {
            PrintText(UsageText());
            return kExitSuccess;
        }
        if (options.listFaults) {
            PrintText("What --fail INTERFACE::METHOD[=MODE] can make misbehave:\n" + FaultListText());
            return kExitSuccess;
        }
        return Run(options);
    } catch (const WorkbenchError& error) {
        PrintProblem(error.message);
        return error.exitCode;
    }
}
