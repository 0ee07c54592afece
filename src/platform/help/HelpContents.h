#pragma once
// fw::HelpContents: the table of contents and the index of a help folder, read from its two XML files.
// Owned by the help viewer; the viewer's lists and search are built from it.
//
// The table of contents ("uhtoc.xml"):
//   <contents>
//     <chapter title="Getting Started" page="GettingStarted.html" keywords="..." description="...">
//       <page title="Running a Cataloger" page="Running.html" keywords="start, stop" description="..."/>
//     </chapter>
//   </contents>
// Chapters may nest and need no page of their own. The index ("uhindex.xml"):
//   <index>
//     <entry term="catalog file" page="CatalogFile.html#name"/>
//   </index>
// Pages are file names relative to the help folder, optionally with a "#" anchor. No DTD or external
// entity is ever loaded.

#include <string>
#include <vector>

namespace fw {

struct HelpTopic {
    std::string Title;
    std::string Page; // "" for a chapter without a page of its own
    std::string Keywords;
    std::string Description;
    bool Chapter = false;
    std::vector<HelpTopic> Children;
};

struct HelpIndexEntry {
    std::string Term;
    std::string Page;
};

class HelpContents {
public:
    // Reads the two files; False (and nothing read) when a file is missing or not well-formed.
    bool LoadTableOfContents(const std::string& path);
    bool LoadIndex(const std::string& path);

    const std::vector<HelpTopic>& Topics() const { return topics_; }
    const std::vector<HelpIndexEntry>& Index() const { return index_; }
    // Every topic with a page, chapters included, in reading order.
    std::vector<const HelpTopic*> PagesInOrder() const;

private:
    std::vector<HelpTopic> topics_;
    std::vector<HelpIndexEntry> index_;
};

} // namespace fw
