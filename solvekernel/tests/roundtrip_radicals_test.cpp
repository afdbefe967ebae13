// Absolute values and square roots between the formula library's Aplan
// writer and reader: the requests carry "_abs(" and "_sqrt(", and every
// reply that holds "br_row_abs(" or "sqrroot(" reads back into the control.
#include "roundtrip_support.h"

namespace kerneltest {
namespace {

class RadicalStepRoundTrip : public KernelTest {
protected:
    void SetUp() override { start("stepwell.clew"); }
};

TEST_F(RadicalStepRoundTrip, WrittenRequests)
{
    EXPECT_EQ(writeAplan("@br_row_abs$x-1#=3"), "_abs(x+!(-1))=!3");
    EXPECT_EQ(writeAplan("@sqrroot$x+2#=x"), "_sqrt(x+!2)=!x");
}

// The pupil's own steps, right ones reprinted and read back, wrong ones
// refused.
TEST_F(RadicalStepRoundTrip, CheckStep)
{
    checkTable(m_kernel, 5351, ReplyUse::Step, {
        {{"@br_row_abs$x-1#=3", "@union$x=-2$x=4#"}, "@union$x=-2$x=4#"},
        {{"@br_row_abs$x-1#=3", "x=4"}, kNoResult},
        {{"@br_row_abs$x-1#=3", "@br_row_abs$1-x#=3"}, "@br_row_abs$1-x#=3"},
        {{"2*@br_row_abs$x#+1=7", "@br_row_abs$x#=3"}, "@br_row_abs$x#=3"},
        {{"@br_row_abs$x-1#<2", "x@spec$blng#@interval$0$0$-1$3#"}, "x@spec$blng#@interval$0$0$-1$3#"},
        {{"@br_row_abs$x-1#<2", "x@spec$blng#@interval$0$0$-3$1#"}, kNoResult},
        {{"@br_row_abs$x-1#=@br_row_abs$x+3#", "x=-1"}, "x=-1"},
        {{"@sqrroot$x#=4", "x=16"}, "x=16"},
        {{"@sqrroot$x#=4", "x=2"}, kNoResult},
        {{"@sqrroot$x+2#=x", "@sqrroot$x+2#-x=0"}, "@sqrroot$x+2#-x=0"},
        {{"@sqrroot$x+2#=x", "x=2"}, "x=2"},
        {{"@sqrroot$x+2#=x", "x=-1"}, kNoResult},
        {{"@sqrroot$@index_up$x$2##", "@br_row_abs$x#"}, "@br_row_abs$x#"},
        {{"@sqrroot$@index_up$x$2##", "x"}, kNoResult},
        {{"@sqrroot$@index_up$a$2#*b#", "@br_row_abs$a#*@sqrroot$b#"}, "@br_row_abs$a#*@sqrroot$b#"},
        {{"@sqrroot$8#", "2*@sqrroot$2#"}, "2*@sqrroot$2#"},
    });
}

// A picked part: the square under a root comes out as an absolute value.
TEST_F(RadicalStepRoundTrip, SimplifyPart)
{
    checkTable(m_kernel, 10, ReplyUse::Step, {
        {{"@sqrroot$@index_up$x$2##"}, "@br_row_abs$x#"},
        {{"@sqrroot$9*@index_up$x$2##"}, "3*@br_row_abs$x#"},
        {{"@sqrroot$@index_up$a$2#*b#"}, "@br_row_abs$a#*@sqrroot$b#"},
        {{"@br_row_abs$-3#"}, "3"},
        {{"@sqrroot$8#"}, "2*@sqrroot$2#"},
    }, partRequest);
}

class RadicalSolverRoundTrip : public KernelTest {
protected:
    void SetUp() override { start("reckonry.clew"); }
};

TEST_F(RadicalSolverRoundTrip, Solve)
{
    checkTable(m_kernel, 2001, ReplyUse::Formula, {
        {{"@br_row_abs$x-1#=3"}, "@union$x=-2$x=4#"},
        {{"@br_row_abs$x-1#<2"}, "x@spec$blng#@interval$0$0$-1$3#"},
        {{"@br_row_abs$2*x+1#@spec$>=#3"}, "@union$x@spec$<=#-2$x@spec$>=#1#"},
        {{"@br_row_abs$x#=-1"}, "x@spec$blng#@spec_atom$eset#"},
        {{"@br_row_abs$x-1#=@br_row_abs$x+3#"}, "x=-1"},
        {{"@sqrroot$x#=4"}, "x=16"},
        {{"@sqrroot$x#=-4"}, "x@spec$blng#@spec_atom$eset#"},
        {{"@sqrroot$x+2#=x"}, "x=2"},
        {{"@sqrroot$x-1#@spec$>=#2"}, "x@spec$>=#5"},
        {{"@sqrroot$@index_up$x$2#-1#=1"}, "@union$x=-@sqrroot$2#$x=@sqrroot$2##"},
        {{"@sqrroot$x#<@sqrroot$2#"}, "x@spec$blng#@interval$1$0$0$2#"},
        {{"@br_row_abs$@index_up$x$2#-1#=3"}, kNoResult},
        {{"@hor_frac$1$@sqrroot$x##=2"}, kNoResult},
    }, partRequest);
}

}  // namespace
}  // namespace kerneltest
