/*
 * Keeps the undo history as a done stack and an undone stack of steps over the skeleton's bone
 * vector. A bone step records the range of bones appended while a step was open, and undoing it
 * parks those bones in the step. An exchange step runs the same function both to undo and to redo.
 * Record, Undo and Redo first close any open step. Undo and Redo also check the bone count, so
 * only the newest step can be moved.
 */
#include "UndoStack.h"

void UndoStack::Open(const std::string& label)
{
    // While a step is open, a second Open is ignored, so nested brackets join the outer step and
    // keep its label.
    if (!m_open)
        m_open = OpenStep{label, m_skeleton.Bones().size()};
}

void UndoStack::Close()
{
    if (!m_open)
        return;
    const size_t before = m_open->bonesBefore;
    const size_t after = m_skeleton.Bones().size();
    // A step that added no bones leaves no history and keeps the redo stack.
    if (after > before) {
        Step step;
        step.label = m_open->label;
        step.revision = ++m_lastRevision;
        step.firstBone = before;
        step.boneCount = after - before;
        m_done.push_back(std::move(step));
        m_undone.clear();
    }
    m_open.reset();
}

void UndoStack::Record(const std::string& label, std::function<void()> exchange)
{
    Close();
    Step step;
    step.label = label;
    step.revision = ++m_lastRevision;
    step.firstBone = m_skeleton.Bones().size();
    step.exchange = std::move(exchange);
    m_done.push_back(std::move(step));
    m_undone.clear();
}

bool UndoStack::Undo()
{
    Close();
    if (m_done.empty())
        return false;
    Step& step = m_done.back();
    // This is refused when the bone vector changed outside the history: a step holding bones 2 and
    // 3 needs exactly 4 bones.
    if (m_skeleton.Bones().size() != step.firstBone + step.boneCount)
        return false;
    if (step.exchange)
        step.exchange();
    else
        step.parked = m_skeleton.DetachBonesFrom(step.firstBone);
    m_undone.push_back(std::move(step));
    m_done.pop_back();
    return true;
}

bool UndoStack::Redo()
{
    Close();
    if (m_undone.empty())
        return false;
    Step& step = m_undone.back();
    // Redo needs the bones to end exactly where the parked range began, which is firstBone.
    if (m_skeleton.Bones().size() != step.firstBone)
        return false;
    if (step.exchange)
        step.exchange();
    else
        m_skeleton.ReattachBones(std::move(step.parked));
    step.parked.clear();
    m_done.push_back(std::move(step));
    m_undone.pop_back();
    return true;
}

void UndoStack::Clear()
{
    m_open.reset();
    m_done.clear();
    m_undone.clear();
    // Clearing takes a fresh revision, so numbers given before the clear are never reused.
    m_baseRevision = ++m_lastRevision;
}

std::string UndoStack::UndoLabel() const { return m_done.empty() ? std::string() : m_done.back().label; }

std::string UndoStack::RedoLabel() const { return m_undone.empty() ? std::string() : m_undone.back().label; }
