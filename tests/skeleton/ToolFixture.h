#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkeletonTool.h"
#include "SubstituteHost.h"

using Lines = std::vector<std::string>;

// While attached, the tool holds exactly one reference to each of these.
inline const Lines kAttachReferences = {"document 1", "views 1", "mesh 1"};

// A skeleton tool attached to a fresh substitute host, with the journal
// emptied after Attach so tests see only what they cause.
class AttachedTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(tool.Attach(&host.document, &host.views), S_OK);
        host.journal().Clear();
    }

    // Declared first so that it outlives the tool, which releases into it.
    SubstituteHost host;
    SkeletonTool tool;
};
