#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HostSkeleton.h"

// The document's undo history. A tool's edit (opened on an edit context) and
// its change bracket (BeginChange to the matching EndChange) make one step:
// the bones created while the step was open. Undo takes a step's bones out of
// the skeleton and keeps them; redo puts the same bones back. A new step that
// changes the document drops what could be redone.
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

    // Each returns false, changing nothing, when there is no step to undo or
    // redo, or when the document no longer ends with the step's bones (bones
    // made outside any step since then).
    bool Undo();
    bool Redo();

    size_t UndoCount() const { return m_done.size(); }
    size_t RedoCount() const { return m_undone.size(); }
    // The label of the step Undo / Redo would act on, or empty.
    std::string UndoLabel() const;
    std::string RedoLabel() const;

private:
    struct Step {
        std::string label;
        size_t firstBone = 0;  // index of its first bone in the skeleton
        size_t boneCount = 0;
        std::vector<std::unique_ptr<HostBone>> parked;  // its bones while undone
    };
    struct OpenStep {
        std::string label;
        size_t bonesBefore = 0;
    };

    HostSkeleton& m_skeleton;
    std::optional<OpenStep> m_open;
    std::vector<Step> m_done;
    std::vector<Step> m_undone;
};
