/*
 * Builds the viewer's HTML pages and scripts as plain text; a host loads the pages and injects the
 * scripts. Addresses, titles and messages from a source go through escape_html before they enter a
 * page template. The scripts are constants, except the playback script, whose two placeholders are
 * filled in for each window. They lean on each other at run time: the pan script posts through the
 * window.ipc that the bridge defines, and the play and pause scripts call hooks that the playback
 * script leaves on window.
 */
#include "previewer/media_viewer/page_content.hpp"

#include <fmt/format.h>

namespace vorn::previewer::media {
namespace {

// A format template, so the braces of the CSS are doubled and the single pairs are holes: preload,
// the autoplay attribute, the address. The second hole follows the first without a space, so its
// argument brings its own.
constexpr std::string_view kVideoPage =
    R"(<!DOCTYPE html><html><head><meta charset="utf-8"><meta name="color-scheme" content="dark">)"
    R"(<style>html,body{{width:100%;height:100%;margin:0;overflow:hidden;background:#212830}})"
    R"(video{{display:block;width:100%;height:100%;object-fit:contain;background:#212830}}</style></head>)"
    R"(<body><video controls playsinline preload="{}"{} src="{}"></video></body></html>)";

// Holes for the heading, the detail line and the button. The last takes markup as it is, so only
// constant text may go there.
constexpr std::string_view kFallbackPage =
    R"(<!DOCTYPE html><html><head><meta charset="utf-8"><style>)"
    R"(html,body{{height:100%;margin:0;background:#202832;color:#edf1f5;)"
    R"(font-family:'Segoe UI','Microsoft YaHei',sans-serif}})"
    R"(main{{height:100%;box-sizing:border-box;display:flex;flex-direction:column;align-items:center;)"
    R"(justify-content:center;padding:28px;text-align:center}})"
    R"(h2{{font-size:20px;margin:0 0 12px}})"
    R"(p{{font-size:13px;color:#b8c2cc;word-break:break-all;max-width:90%}})"
    R"(button{{margin-top:14px;padding:9px 18px;border:0;border-radius:5px;background:#5965f2;color:white;)"
    R"(cursor:pointer}}</style></head><body><main><h2>{}</h2><p>{}</p>{}</main></body></html>)";

// The HTML delimiter is needed because the text itself contains a closing parenthesis followed by
// a quote, which would end a plain raw string.
constexpr std::string_view kExternalButton =
    R"HTML(<button onclick="window.ipc.postMessage('external')">用系统程序打开</button>)HTML";

// Screen coordinates are used because the window moves under the pointer, which would shift page
// coordinates during the drag. A move to 520.4, 310 is posted as tvl-pan-move:520,310. Losing the
// focus ends the drag with 0,0, so the receiver must not use the point of an end message.
constexpr std::string_view kPanScript = R"JS((() => {
  let dragged = null;
  const send = (kind, x, y) => window.ipc.postMessage('tvl-pan-' + kind + ':' + Math.round(x) + ',' + Math.round(y));
  const finish = (event) => {
    if (dragged === null) return;
    dragged = null;
    if (event) { event.preventDefault(); send('end', event.screenX, event.screenY); } else { send('end', 0, 0); }
  };
  window.addEventListener('pointerdown', (e) => {
    if (e.button !== 1) return;
    dragged = e.pointerId;
    try { e.target.setPointerCapture(e.pointerId); } catch (_) {}
    e.preventDefault();
    send('start', e.screenX, e.screenY);
  }, true);
  window.addEventListener('pointermove', (e) => {
    if (dragged === null || e.pointerId !== dragged) return;
    e.preventDefault();
    send('move', e.screenX, e.screenY);
  }, true);
  const end = (e) => { if (dragged !== null && e.pointerId === dragged) finish(e); };
  window.addEventListener('pointerup', end, true);
  window.addEventListener('pointercancel', end, true);
  window.addEventListener('blur', () => finish(null), true);
  window.addEventListener('auxclick', (e) => { if (e.button === 1) e.preventDefault(); }, true);
})();)JS";

// The flag allowed gates playback: a medium that starts while it is false is paused again, and a
// press on the medium itself sets it. Scans repeat whenever nodes are added, so __tvlBound keeps
// listeners from being attached twice. The observer watches child nodes only, so the styles a scan
// sets do not trigger another one.
constexpr std::string_view kPlaybackScript = R"JS((() => {
  let allowed = __AUTOPLAY__;
  const videoPage = __VIDEO__;
  const start = (m) => { const p = m.play(); if (p && p.catch) p.catch(() => {}); };
  const media = () => Array.from(document.querySelectorAll('video,audio'));
  const bind = (m) => {
    if (m.__tvlBound) return;
    m.__tvlBound = true;
    m.addEventListener('pointerdown', () => { allowed = true; });
    m.addEventListener('loadedmetadata', () => { if (allowed) start(m); else m.pause(); });
    m.addEventListener('play', () => { if (!allowed) queueMicrotask(() => m.pause()); });
    if (!allowed) m.pause();
  };
  const style = () => {
    if (!videoPage) return;
    for (const e of [document.documentElement, document.body]) {
      if (!e) continue;
      e.style.setProperty('margin', '0', 'important');
      e.style.setProperty('overflow', 'hidden', 'important');
      e.style.setProperty('background', '#212830', 'important');
    }
    for (const v of document.querySelectorAll('video')) {
      for (const [k, val] of [['position', 'fixed'], ['inset', '0'], ['width', '100vw'], ['height', '100vh'],
                              ['object-fit', 'contain'], ['background', '#212830']])
        v.style.setProperty(k, val, 'important');
    }
  };
  const scan = () => { style(); media().forEach(bind); };
  window.__tvlPlay = () => { allowed = true; scan(); media().forEach(start); };
  window.__tvlPause = () => { allowed = false; media().forEach((m) => m.pause()); };
  document.addEventListener('DOMContentLoaded', () => {
    scan();
    new MutationObserver(scan).observe(document, { childList: true, subtree: true });
    if (allowed) window.__tvlPlay(); else window.__tvlPause();
  });
  scan();
})();)JS";

// Without the hook the elements are played directly; the empty catch swallows the rejection of a
// refused play().
constexpr std::string_view kPlayScript =
    "window.__tvlPlay?window.__tvlPlay():document.querySelectorAll('video,audio').forEach(m=>{let "
    "p=m.play();if(p&&p.catch)p.catch(()=>{})})";
constexpr std::string_view kPauseScript =
    "window.__tvlPause?window.__tvlPause():document.querySelectorAll('video,audio').forEach(m=>m.pause())";

// The channel opens asynchronously, so messages posted earlier wait in the queue and are delivered
// in order once host is known.
constexpr std::string_view kIpcBridge = R"JS((() => {
  const queue = [];
  let host = null;
  window.ipc = { postMessage: (text) => { if (host) host.post(String(text)); else queue.push(String(text)); } };
  new QWebChannel(qt.webChannelTransport, (channel) => {
    host = channel.objects.host;
    for (const text of queue.splice(0)) host.post(text);
  });
})();)JS";

// The search goes on behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, since an empty one is found at every position.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
}

}  // namespace

std::string video_page_html(std::string_view src, bool autoplay) {
  return fmt::format(fmt::runtime(kVideoPage), autoplay ? "auto" : "metadata", autoplay ? " autoplay" : "",
                     escape_html(src));
}

std::string fallback_page_html(const MediaSource& source) {
  // The error case comes first; the prefix has six characters, so "error:abc" shows "abc".
  if (source.uri.starts_with("error:"))
    return fmt::format(fmt::runtime(kFallbackPage), escape_html("无法打开媒体"),
                       escape_html(std::string_view(source.uri).substr(6)), "");
  if (source.external_path)
    return fmt::format(fmt::runtime(kFallbackPage), escape_html("此格式需要系统程序"),
                       escape_html(source.external_path->string()), kExternalButton);
  // No local file, hence no button: there is nothing to hand over.
  return fmt::format(fmt::runtime(kFallbackPage), escape_html("此格式需要系统程序"), escape_html(source.title), "");
}

std::string_view pan_script() { return kPanScript; }

std::string playback_script(bool autoplay, bool video_page) {
  // Works on a copy, so the template keeps its placeholders; with autoplay false the script begins
  // with "let allowed = false;".
  std::string script(kPlaybackScript);
  replace_all(script, "__AUTOPLAY__", autoplay ? "true" : "false");
  replace_all(script, "__VIDEO__", video_page ? "true" : "false");
  return script;
}

std::string_view play_script() { return kPlayScript; }
std::string_view pause_script() { return kPauseScript; }
std::string_view ipc_bridge_script() { return kIpcBridge; }

}  // namespace vorn::previewer::media
