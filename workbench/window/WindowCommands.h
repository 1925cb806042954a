#pragma once

// Menu and keyboard commands of the workbench window.
enum WindowCommand : int {
    kCommandQuit = 100,
    kCommandUndo,
    kCommandRedo,
    kCommandBoneNames,
    kCommandSnap,
    kCommandNew = 110,
    kCommandOpen,
    kCommandSave,
    kCommandSaveAs,
    kCommandExportPicture,
    kCommandExportGlb,
    kCommandExportBvh,
    kCommandFirstViewType = 200,  // + the view type number, for each type the host offers: 200 to 299
    kCommandFrameAll = 300,       // navigation: 300 to 399
    kCommandFitSkeleton = 400,    // rigging: 400 to 499
    kCommandBind,
    kCommandUnbind,
    kCommandPose,
    kCommandRestPose,
    kCommandShowWeights,
    kCommandEditJoints,
    kCommandApplyMotion,
    kCommandTestMotion,
    kCommandPlayPause,
    kCommandNextFrame,
    kCommandPreviousFrame,
};

// Room for the view types' commands from kCommandFirstViewType on, below
// the navigation's.
constexpr int kViewTypeCommands = 100;
