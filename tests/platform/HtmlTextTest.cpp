// The readable text of a web page.

#include <gtest/gtest.h>

#include "Platform/HtmlText.h"

// Feeds pairs of markup and expected text through htmlToText, from a whole page down to an empty
// string. The cases also fix what happens to broken input: a lone "<", an unknown entity or an
// unclosed tag stays as written, while an unclosed script swallows the rest.
TEST(HtmlText, TagsGoEntitiesAreDecodedAndBlocksEndLines) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<html><head><title>公告</title><style>p{color:red}</style></head><body><h1>更新公告</h1>"
         "<p>新版本&nbsp;1.5.0 已上线&hellip;</p><ul><li>修复 &lt;登录&gt; 问题</li><li>A &amp; B</li></ul>"
         "<script>alert('x<y')</script></body></html>",
         "公告\n更新公告\n新版本 1.5.0 已上线…\n修复 <登录> 问题\nA & B"},
        {"line one<br>line two<br/>line three", "line one\nline two\nline three"},
        {"&#26032;&#x7248; &#128512; &quot;q&quot; &apos;a&apos;", "新版 😀 \"q\" 'a'"},
        {"a < b and c > d, 5 &unknown; &amp", "a < b and c > d, 5 &unknown; &amp"},
        {"<!-- hidden <b>bold</b> -->shown <B>Bold</B> <A HREF='x'>link</A>", "shown Bold link"},
        {"  many    spaces \t and\r\n\n\n\nblank   lines  ", "many spaces and\n\nblank lines"},
        {"plain text, no markup", "plain text, no markup"},
        {"<p>unclosed <b", "unclosed <b"},
        {"<script>never closed", ""},
        {"&#0; &#xD800; &#99999999;", "\xEF\xBF\xBD \xEF\xBF\xBD &#99999999;"},
        {"", ""},
    };
    // The markup is printed on a mismatch, since all cases share this one line.
    for (const auto& [html, text] : cases) EXPECT_EQ(htmlToText(html), text) << html;
}
