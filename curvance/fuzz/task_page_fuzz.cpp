// libFuzzer target over a received text: any bytes are read as a graph and
// as a number-axis task page, and a page that reads is saved with any built
// text (the input's second half). Nothing may crash; a page that reads
// gives its control text as one element, and a saved document reads back as
// a page of the same kind holding exactly the built element, its `location`
// kept. A page's record of its given constructions never counts more than
// there are, and a saved record reads back as it was written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "curvance/model/task_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = text.find('\0');
    const std::string_view page = text.substr(0, cut);
    const std::string_view built = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    for (const curvance::TaskKind kind : {curvance::TaskKind::Graph, curvance::TaskKind::Axis}) {
        const std::optional<curvance::CTaskPage> read = curvance::CTaskPage::Read(page, kind);
        if (!read)
            continue;
        if (!read->ControlText().empty() && read->ControlText().front() != '<')
            std::abort();
        for (const std::size_t count : {std::size_t{0}, std::size_t{3}, size})
            if (curvance::GivenAmong(read->GivenRecord(), count) > count)
                std::abort();
        const std::optional<std::size_t> given = read->GivenRecord();
        const std::optional<std::string> saved = read->DocumentWith(built, given);
        if (!saved)
            continue;
        const std::optional<curvance::CTaskPage> again = curvance::CTaskPage::Read(*saved, kind);
        if (!again || again->Location() != read->Location() || again->Title() != read->Title() ||
            again->Condition() != read->Condition() || again->ControlText().empty() || again->GivenRecord() != given)
            std::abort();
        // Saving twice gives the same document.
        if (again->DocumentWith(built, again->GivenRecord()) != saved)
            std::abort();
    }
    return 0;
}
