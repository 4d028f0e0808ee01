#include "EditorFixture.h"

TEST_F (EditorFixture, OpensAtTheDesignSizeWithoutASettingsFile)
{
    auto& e = open();
    EXPECT_EQ (e.getWidth(), 960);
    EXPECT_EQ (e.getHeight(), 600);
}
