"""The video service as yt-dlp's extractor for it asks it, behind an HTTP proxy on 127.0.0.1,
for recording what real releases print when the service has changed under them. yt-dlp is
run with --proxy and --no-check-certificates: a CONNECT to any host is answered with TLS under
the certificate given, and the service's pages and API are answered from the video's id:
  noPlayerRes  every player request refused: no player response at all
  challenge01  formats behind a signature and an n challenge of a player script no tool reads
  forbidden03  formats whose every request is answered 403
  imagesOnly1  no format but the storyboard's images
  privateVid1  a private video
  botCheck001  the bot check
and its playlists (/playlist?list=ID, its pages through /youtubei/v1/browse), from the id too:
  PLfiveVideos   five videos, titles with tabs, a line end, quotes and backslashes among them
  PLunavailable  private, deleted, members-only, live and upcoming entries among playable ones
  PLlong5000     5,000 videos, a hundred a page as the service gives them
  PLemptyList    no videos
  PLnoSuchList   a playlist that does not exist
  PLsignedOnly   five videos behind the bot check: only a request with the cookie
                 velsamo_session=a1b2c3-secret is shown them
  RDmixOfVideo   a Mix, which the service shows on a watch page only
Prints "port N" once it listens; writes each request it was asked, a line each, to LOG.
usage: video_service.py CERT KEY LOG"""
import http.server
import json
import socketserver
import ssl
import sys
import threading

cert, key, log_path = sys.argv[1:4]
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
log = open(log_path, "a", encoding="utf-8")
log_lock = threading.Lock()

PLAYER = "/s/player/0a1b2c3d/player_ias.vflset/en_US/base.js"
MEDIA_HOST = "rr1---sn-test.googlevideo.com"


def media_url(video, itag, challenge):
    url = f"https://{MEDIA_HOST}/videoplayback?id={video}&itag={itag}&source=youtube"
    return url + ("&n=AbCdEfGhIjKlMn" if challenge else "")


def stream(video, itag, mime, challenge, **more):
    url = media_url(video, itag, challenge)
    entry = {"itag": itag, "mimeType": mime, "bitrate": 500000, "contentLength": "100000",
             "approxDurationMs": "2000", "lastModified": "1700000000000000", **more}
    if challenge:
        entry["signatureCipher"] = "s=" + "A" * 92 + "&sp=sig&url=" + url.replace("&", "%26")
    else:
        entry["url"] = url
    return entry


def formats(video, challenge):
    return {"expiresInSeconds": "21540", "adaptiveFormats": [
        stream(video, 137, 'video/mp4; codecs="avc1.640028"', challenge, width=1920, height=1080,
               quality="hd1080", qualityLabel="1080p", fps=30),
        stream(video, 140, 'audio/mp4; codecs="mp4a.40.2"', challenge, quality="tiny",
               audioQuality="AUDIO_QUALITY_MEDIUM", audioSampleRate="44100", audioChannels=2)]}


def refused(reason, subreason):
    return {"status": "LOGIN_REQUIRED", "reason": reason,
            "errorScreen": {"playerErrorMessageRenderer": {
                "reason": {"simpleText": reason}, "subreason": {"simpleText": subreason}}}}


def player_response(video):
    details = {"videoId": video, "title": "A changed service", "lengthSeconds": "2",
               "channelId": "UCabcdefghijklmnopqrstuv", "author": "Someone",
               "shortDescription": "", "isLiveContent": False}
    answer = {"playabilityStatus": {"status": "OK"}, "videoDetails": details}
    if video == "challenge01":
        answer["streamingData"] = formats(video, True)
    elif video == "forbidden03":
        answer["streamingData"] = formats(video, False)
    elif video == "imagesOnly1":
        # The storyboard's layout, under the key the service's own answer gives it: its
        # renderer's name in lower case, less the words around it.
        renderer = "playerStoryboardSpecRenderer"
        layout_key = renderer[len("playerStoryboard"):-len("Renderer")].lower()
        answer["storyboards"] = {renderer: {
            layout_key: f"https://i.ytimg.com/sb/{video}/storyboard3_L$L/$N.jpg?sqp=x|"
                        "48#27#10#10#10#0#default#rs$A|80#45#10#10#10#1000#M$M#rs$B"}}
    elif video == "privateVid1":
        answer["playabilityStatus"] = refused(
            "Private video", "Sign in if you've been granted access to this video")
    elif video == "botCheck001":
        answer["playabilityStatus"] = refused(
            "Sign in to confirm you’re not a bot", "This helps protect our community. Learn more")
    return answer


def watch_page(video, playlist=None):
    config = {"INNERTUBE_API_KEY": "AIzaSyTest", "INNERTUBE_CLIENT_VERSION": "2.20260708.00.00",
              "PLAYER_JS_URL": PLAYER, "VISITOR_DATA": "CgtUZXN0VmlzaXRvcg%3D%3D",
              "INNERTUBE_CONTEXT": {"client": {"clientName": "WEB",
                                               "clientVersion": "2.20260708.00.00", "hl": "en"}}}
    # What the page holds beside the player: enough that nothing is missed.
    initial_data = {"contents": {"twoColumnWatchNextResults": (
        {"playlist": {"playlist": playlist}} if playlist else {})}}
    scripts = (f"<script>ytcfg.set({json.dumps(config)});</script>"
               f"<script>var ytInitialData = {json.dumps(initial_data)};</script>")
    if video != "noPlayerRes":
        scripts += (f"<script>var ytInitialPlayerResponse = {json.dumps(player_response(video))};"
                    "</script>")
    return (f"<html><head><title>A changed service - YouTube</title></head><body>{scripts}"
            "</body></html>").encode()


# Playlists: a first page in the page's ytInitialData, then a hundred entries a request, each
# continuation token naming the playlist and where its page starts.
PAGE_SIZE = 100
FIVE_TITLES = ["First of five", "Tabs\tinside\tit", 'Quotes "double" and \'single\' \\ back',
               "A line\nbreak", "日本語のタイトル 🎬"]
UNAVAILABLE = {2: "private", 3: "deleted", 4: "members", 5: "live", 6: "upcoming"}


def playlist_length(playlist):
    return {"PLfiveVideos": 5, "PLunavailable": 7, "PLlong5000": 5000,
            "PLsignedOnly": 5}.get(playlist, 0)


def text(words):
    return {"runs": [{"text": words}]}


def playlist_video(playlist, index):
    video = f"{playlist[2:6]}{index:07d}"
    kind = UNAVAILABLE.get(index) if playlist == "PLunavailable" else None
    title = (FIVE_TITLES[index - 1] if playlist == "PLfiveVideos"
             else f"Video {index} of {playlist}")
    entry = {"videoId": video, "index": {"simpleText": str(index)},
             "navigationEndpoint": {
                 "commandMetadata": {"webCommandMetadata": {
                     "url": f"/watch?v={video}&list={playlist}&index={index}"}},
                 "watchEndpoint": {"videoId": video, "playlistId": playlist, "index": index - 1}}}
    if kind in ("private", "deleted"):
        # As the service lists them once asked for unavailable videos: a title of its own.
        return {"playlistVideoRenderer": {**entry, "title": text(f"[{kind.capitalize()} video]"),
                                          "isPlayable": False}}
    seconds = 60 + index
    entry.update({"title": text(title), "isPlayable": True,
                  "shortBylineText": {"runs": [{"text": "Someone", "navigationEndpoint": {
                      "browseEndpoint": {"browseId": "UCabcdefghijklmnopqrstuv",
                                         "canonicalBaseUrl": "/@someone"}}}]},
                  "videoInfo": {"runs": [{"text": "1.2K views"}, {"text": " • "},
                                         {"text": "3 years ago"}]}})
    if kind == "live":
        entry["thumbnailOverlays"] = [{"thumbnailOverlayTimeStatusRenderer": {
            "style": "LIVE", "text": text("LIVE")}}]
        entry["videoInfo"] = {"runs": [{"text": "52 watching"}]}
    elif kind == "upcoming":
        entry["upcomingEventData"] = {"startTime": "1900000000", "isReminderSet": False,
                                      "upcomingEventText": text("Premieres DATE_PLACEHOLDER")}
        entry["thumbnailOverlays"] = [{"thumbnailOverlayTimeStatusRenderer": {
            "style": "UPCOMING", "text": text("UPCOMING")}}]
    else:
        entry["lengthSeconds"] = str(seconds)
        entry["lengthText"] = {"simpleText": f"{seconds // 60}:{seconds % 60:02d}"}
        if kind == "members":
            entry["badges"] = [{"metadataBadgeRenderer": {
                "style": "BADGE_STYLE_TYPE_MEMBERS_ONLY", "label": "Members only"}}]
    return {"playlistVideoRenderer": entry}


def playlist_items(playlist, start):
    """The entries of the page that starts at START (from 0), and the token of the next."""
    end = min(start + PAGE_SIZE, playlist_length(playlist))
    items = [playlist_video(playlist, index + 1) for index in range(start, end)]
    if end < playlist_length(playlist):
        items.append({"continuationItemRenderer": {"trigger": "CONTINUATION_TRIGGER_ON_ITEM_SHOWN",
                                                   "continuationEndpoint": {"continuationCommand": {
                                                       "token": f"{playlist}.{end}",
                                                       "request": "CONTINUATION_REQUEST_TYPE_BROWSE"}}}})
    return items


SIGNED_IN = "velsamo_session=a1b2c3-secret"


def playlist_data(playlist, cookie):
    if playlist == "PLsignedOnly" and SIGNED_IN not in cookie:
        return {"alerts": [{"alertRenderer": {"type": "ERROR", "text": text(
            "Sign in to confirm you’re not a bot. This helps protect our community.")}}]}
    if playlist == "PLnoSuchList":
        return {"alerts": [{"alertRenderer": {"type": "ERROR",
                                               "text": text("The playlist does not exist.")}}]}
    if playlist.startswith("RD"):
        return {"alerts": [{"alertRenderer": {"type": "ERROR",
                                               "text": text("This playlist type is unviewable.")}}]}
    title = f"The playlist {playlist}"
    if playlist_length(playlist):
        listed = {"playlistVideoListRenderer": {"contents": playlist_items(playlist, 0),
                                                "playlistId": playlist, "isEditable": False,
                                                "canReorder": False, "targetId": "pl-video-list"}}
    else:
        listed = {"messageRenderer": {"text": text("There are no videos in this playlist yet")}}
    tab = {"tabRenderer": {"selected": True, "content": {"sectionListRenderer": {"contents": [
        {"itemSectionRenderer": {"contents": [listed]}}]}}}}
    count = str(playlist_length(playlist))
    return {"contents": {"twoColumnBrowseResultsRenderer": {"tabs": [tab]}},
            "header": {"playlistHeaderRenderer": {"playlistId": playlist, "title": {"simpleText": title},
                                                  "numVideosText": text(f"{count} videos"),
                                                  "privacy": "PUBLIC"}},
            "metadata": {"playlistMetadataRenderer": {"title": title, "description": ""}},
            "microformat": {"microformatDataRenderer": {"title": title, "noindex": False,
                                                        "unlisted": False}},
            "sidebar": {"playlistSidebarRenderer": {"items": [{"playlistSidebarPrimaryInfoRenderer": {
                "title": text(title), "stats": [text(f"{count} videos"), text("No views"),
                                                text("Updated today")]}}]}}}


def playlist_page(playlist, cookie):
    config = {"INNERTUBE_API_KEY": "AIzaSyTest", "INNERTUBE_CLIENT_VERSION": "2.20260708.00.00",
              "VISITOR_DATA": "CgtUZXN0VmlzaXRvcg%3D%3D",
              "INNERTUBE_CONTEXT": {"client": {"clientName": "WEB",
                                               "clientVersion": "2.20260708.00.00", "hl": "en"}}}
    return (f"<html><head><title>Playlist - YouTube</title></head><body>"
            f"<script>ytcfg.set({json.dumps(config)});</script>"
            f"<script>var ytInitialData = {json.dumps(playlist_data(playlist, cookie))};</script>"
            "</body></html>").encode()


def mix_panel(mix):
    """A Mix as the watch page's panel beside the video shows it: the service makes it for each
    viewer; this one has 25 entries, and asked for more it gives the same again."""
    videos = [{"playlistPanelVideoRenderer": {
        "videoId": f"mixv{index:07d}", "title": {"simpleText": f"Mix entry {index}"},
        "lengthText": {"simpleText": "3:25"}, "indexText": {"simpleText": str(index)},
        "shortBylineText": text("Someone"),
        "navigationEndpoint": {"watchEndpoint": {"videoId": f"mixv{index:07d}", "playlistId": mix,
                                                 "index": index - 1, "params": "OAE%3D"}}}}
        for index in range(1, 26)]
    return {"playlistId": mix, "title": "Mix - Someone", "contents": videos, "isInfinite": True}


def playlist_browse(request, cookie):
    """The API's answer for a playlist's page: the first again (the service's reload with its
    unavailable videos), or the one a continuation token names; None for any other."""
    browse_id = request.get("browseId", "")
    if browse_id.startswith("VL"):
        return playlist_data(browse_id[2:], cookie)
    playlist, _, start = request.get("continuation", "").rpartition(".")
    if not playlist_length(playlist) or not start.isdigit():
        return None
    return {"onResponseReceivedActions": [{"appendContinuationItemsAction": {
        "continuationItems": playlist_items(playlist, int(start)), "targetId": "pl-video-list"}}]}


class Service(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.answer()

    def do_HEAD(self):
        self.answer()

    def do_POST(self):
        self.answer()

    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        host = self.headers.get("Host", "")
        cookie = self.headers.get("Cookie", "")
        with log_lock:
            log.write(f"{self.command} {host}{self.path}\n")
            log.flush()
        path, _, query = self.path.partition("?")
        fields = dict(part.partition("=")[::2] for part in query.split("&"))
        status, data, kind = 404, b"", "text/plain"
        if path == "/watch":
            mix = fields.get("list", "")
            panel = mix_panel(mix) if mix.startswith("RD") else None
            status, data, kind = 200, watch_page(fields.get("v", ""), panel), "text/html; charset=utf-8"
        elif path == "/youtubei/v1/player":
            video = json.loads(body or b"{}").get("videoId", "")
            if video == "noPlayerRes":
                status, data = 400, b'{"error": {"code": 400, "status": "FAILED_PRECONDITION"}}'
            else:
                status, data = 200, json.dumps(player_response(video)).encode()
            kind = "application/json"
        elif path == "/playlist":
            status, data, kind = 200, playlist_page(fields.get("list", ""), cookie), "text/html; charset=utf-8"
        elif path == "/youtubei/v1/browse" and (page := playlist_browse(json.loads(body or b"{}"), cookie)):
            status, data, kind = 200, json.dumps(page).encode(), "application/json"
        elif path == "/youtubei/v1/next" and (
                mix := json.loads(body or b"{}").get("playlistId", "")).startswith("RD"):
            page = {"contents": {"twoColumnWatchNextResults": {"playlist": {"playlist": mix_panel(mix)}}}}
            status, data, kind = 200, json.dumps(page).encode(), "application/json"
        elif path.startswith("/youtubei/"):
            status, data, kind = 200, b"{}", "application/json"
        elif path == PLAYER:
            status, data, kind = 200, b"var config = {signatureTimestamp: 20000};", "text/javascript"
        elif host == MEDIA_HOST:
            status = 403
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)


class Proxy(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_CONNECT(self):
        self.send_response(200)
        self.end_headers()
        self.wfile.flush()
        try:
            tunnel = context.wrap_socket(self.connection, server_side=True)
            Service(tunnel, self.client_address, self.server)
        except (OSError, ssl.SSLError):
            pass
        self.close_connection = True


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Proxy)
print("port", server.server_address[1], flush=True)
server.serve_forever()
