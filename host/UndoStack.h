#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HostSkeleton.h"

// The document's undo history. A tool's edit (opened on an edit context) and
// its change bracket (BeginChange to the matching EndChange) make one step:
// the bones created while the step was open. Undo takes a step's bones out of
// the skeleton and keeps them; redo puts the same bones back. A new step that
// changes the document drops what could be redone. A change the host keeps
// beside the bones (a mesh's binding) is a step of its own, recorded once made.
class UndoStack {
public:
    explicit UndoStack(HostSkeleton& skeleton) : m_skeleton(skeleton) {}
    UndoStack(const UndoStack&) = delete;
    UndoStack& operator=(const UndoStack&) = delete;

    // Opens a step with this label; does nothing while one is open, so an
    // edit and the change inside it share one step.
    void Open(const std::string& label);
    // Closes the open step; a step that created nothing is not kept.
    void Close();
    bool IsOpen() const { return m_open.has_value(); }

    // A step already made, outside the bones: `exchange` swaps the state
    // before the step with the state after it, so that undo and redo each
    // call it once.
    void Record(const std::string& label, std::function<void()> exchange);

    // Each returns false, changing nothing, when there is no step to undo or
    // redo, or when the document no longer ends with the step's bones (bones
    // made outside any step since then).
    bool Undo();
    bool Redo();

    // Forgets every step, done and undone (the bones stay as they are): the
    // history of a document that was just opened or started anew.
    void Clear();

    // Names the document's state as far as the history knows it: a new step,
    // an undo, a redo or Clear changes it, and undoing back to a state gives
    // that state's revision again, so "changed since saved" is a comparison.
    std::uint64_t Revision() const { return m_done.empty() ? m_baseRevision : m_done.back().revision; }

    size_t UndoCount() const { return m_done.size(); }
    size_t RedoCount() const { return m_undone.size(); }
    // The label of the step Undo / Redo would act on, or empty.
    std::string UndoLabel() const;
    std::string RedoLabel() const;

private:
    struct Step {
        std::string label;
        std::uint64_t revision = 0;  // the document's state once the step is done
        size_t firstBone = 0;  // index of its first bone in the skeleton
        size_t boneCount = 0;
        std::vector<std::unique_ptr<HostBone>> parked;  // its bones while undone
        std::function<void()> exchange;  // for a step recorded once made
    };
    struct OpenStep {
        std::string label;
        size_t bonesBefore = 0;
    };

    HostSkeleton& m_skeleton;
    std::optional<OpenStep> m_open;
    std::vector<Step> m_done;
    std::vector<Step> m_undone;
    std::uint64_t m_baseRevision = 0;  // the state with no step done
    std::uint64_t m_lastRevision = 0;  // the last revision handed out
};
