#!/usr/bin/env python3
# Tries the demo broker's connection bounds from outside, in the broker's own process under a
# given limit of open files: a logged-in user (trade socket, two market links, HTTP with its
# token), an app on the same address waiting for its user to log in (its quote link), and a peer
# that opens many market sockets without a token, from one address or several. Prints what the
# broker held and whether the user and the waiting app were still answered, during the flood and
# past the minute that connections without a login are given.
#
#   scripts/broker-bounds-probe.py [--broker PATH] [--nofile N] [--addresses K]
#                                  [--subscribe] [--wait SECONDS] FLOOD...
#
# e.g. `scripts/broker-bounds-probe.py --nofile 200 5000 14000` (the probe itself needs as many
# open files as its floods together).
import argparse, base64, http.client, json, os, re, resource, socket, struct, subprocess, sys
import time, zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ap = argparse.ArgumentParser()
ap.add_argument('--broker', default=os.path.join(ROOT, 'build/release/tools/broker/fc-broker'))
ap.add_argument('--nofile', type=int, default=1024, help="the broker's limit of open files")
ap.add_argument('--addresses', type=int, default=0,
                help='flood from 127.0.0.2 .. 127.0.0.(K+1) instead of 127.0.0.1')
ap.add_argument('--subscribe', action='store_true', help="the flood's sockets ask for a quote")
ap.add_argument('--wait', type=int, default=70, help='seconds to wait after the floods')
ap.add_argument('floods', type=int, nargs='+')
ARGS = ap.parse_args()
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
PORT = BPID = 0
FLOOD_SUB = b''

GLYPHS = [[0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E], [0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E],
          [0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F], [0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E],
          [0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02], [0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E],
          [0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E], [0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08],
          [0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E], [0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C]]


def read_captcha(uri):
    png = base64.b64decode(uri.split(',', 1)[1])
    at, packed = 8, b''
    while at + 12 <= len(png):
        ln = struct.unpack('>I', png[at:at + 4])[0]
        typ = png[at + 4:at + 8]
        if typ == b'IHDR':
            w, h = struct.unpack('>II', png[at + 8:at + 16])
        if typ == b'IDAT':
            packed += png[at + 8:at + 8 + ln]
        at += 12 + ln
    raw = zlib.decompress(packed)
    dark = lambda x, y: raw[y * (w + 1) + 1 + x] < 0x80
    code, cell = '', 0
    while 8 + cell * 24 + 20 <= w - 8:
        found = '?'
        for d in range(10):
            for shift in range(-2, 3):
                if all(dark(8 + cell * 24 + col * 4 + 1, 8 + shift + row * 4 + 1) ==
                       bool(GLYPHS[d][row] & (0x10 >> col)) for row in range(7) for col in range(5)):
                    found = str(d)
                    break
            if found != '?':
                break
        code += found
        cell += 1
    return code


def post(path, body=None, token=None, timeout=5):
    c = http.client.HTTPConnection('127.0.0.1', PORT, timeout=timeout)
    headers = {'Content-Type': 'application/json'}
    if token:
        headers['token'] = token
    c.request('POST', path, json.dumps(body) if body is not None else '', headers)
    r = c.getresponse()
    data = r.read()
    c.close()
    return r.status, data


def unwrap(data):
    return json.loads(base64.b64decode(data))


def login(user, password):
    _, d = post('/getCaptchaImageCode')
    cap = unwrap(d)['data']
    _, d = post('/appLogin', {'loginName': user, 'password': password, 'imageId': cap['imageId'],
                              'imageCode': read_captcha(cap['imageCode'])})
    return unwrap(d)['data']['token']


HANDSHAKE = ('GET {} HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n'
             'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n')


PING = bytes([0x81, 0x84]) + b'\0\0\0\0' + b'ping'


class Ws:
    def __init__(self, target, timeout=5):
        self.s = socket.create_connection(('127.0.0.1', PORT), timeout=timeout)
        self.s.sendall(HANDSHAKE.format(target).encode())
        self.buf = b''
        while b'\r\n\r\n' not in self.buf:
            chunk = self.s.recv(4096)
            if not chunk:
                raise ConnectionError('closed in handshake')
            self.buf += chunk
        head, self.buf = self.buf.split(b'\r\n\r\n', 1)
        if b' 101 ' not in head.split(b'\r\n')[0]:
            raise ConnectionError(head.split(b'\r\n')[0].decode())

    def send(self, text):
        p = text.encode()
        mask = os.urandom(4)
        n = len(p)
        hdr = bytes([0x81]) + (bytes([0x80 | n]) if n < 126 else bytes([0x80 | 126]) + struct.pack('>H', n)
                               if n < 65536 else bytes([0x80 | 127]) + struct.pack('>Q', n))
        self.s.sendall(hdr + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(p)))

    def _need(self, n, deadline):
        while len(self.buf) < n:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError
            self.s.settimeout(left)
            chunk = self.s.recv(1 << 16)
            if not chunk:
                raise ConnectionError('closed')
            self.buf += chunk

    def read(self, timeout):
        """One text frame's payload (pings answered), or TimeoutError / ConnectionError."""
        deadline = time.monotonic() + timeout
        while True:
            self._need(2, deadline)
            op, ln = self.buf[0] & 0x0F, self.buf[1] & 0x7F
            at = 2
            if ln == 126:
                self._need(4, deadline); ln = struct.unpack('>H', self.buf[2:4])[0]; at = 4
            elif ln == 127:
                self._need(10, deadline); ln = struct.unpack('>Q', self.buf[2:10])[0]; at = 10
            self._need(at + ln, deadline)
            payload, self.buf = self.buf[at:at + ln], self.buf[at + ln:]
            if op == 8:
                raise ConnectionError('close frame')
            if op == 9:
                self.s.sendall(bytes([0x8A, 0x80 | len(payload)]) + b'\0\0\0\0' + payload)
                continue
            if op in (1, 2, 0):
                return payload

    def frames_within(self, seconds):
        """How many frames arrive in `seconds`; -1 if the link was closed."""
        n, end = 0, time.monotonic() + seconds
        try:
            while time.monotonic() < end:
                try:
                    self.read(end - time.monotonic())
                    n += 1
                except TimeoutError:
                    break
        except (ConnectionError, OSError):
            return -1
        return n

    def drain(self):
        return self.frames_within(0.05)


def broker_state():
    rss = 0
    with open(f'/proc/{BPID}/status') as f:
        for line in f:
            if line.startswith('VmRSS'):
                rss = int(line.split()[1])
    fds = len(os.listdir(f'/proc/{BPID}/fd'))
    with open(f'/proc/{BPID}/limits') as f:
        lim = [l for l in f if l.startswith('Max open files')][0].split()[3]
    return f'broker fds {fds} (limit {lim}), RSS {rss / 1024:.1f} MiB'


def alive(socks):
    """Counts the sockets the broker has not closed."""
    n = 0
    for s in socks:
        if s is None:
            continue
        ok = True
        try:
            while True:
                d = s.recv(65536, socket.MSG_DONTWAIT)
                if not d:
                    ok = False
                    break
        except BlockingIOError:
            pass
        except OSError:
            ok = False
        n += ok
    return n


def flood(n):
    socks, failed = [], 0
    req = HANDSHAKE.format('/socket/futures?clientType=APP').encode()
    for i in range(n):
        try:
            s = socket.socket()
            s.settimeout(3)
            if ARGS.addresses:
                s.bind(('127.0.0.%d' % (2 + i % ARGS.addresses), 0))
            s.connect(('127.0.0.1', PORT))
            s.sendall(req + FLOOD_SUB)
            s.settimeout(None)
            socks.append(s)
        except OSError:
            failed += 1
            s.close()
    return socks, failed


def report(what, T, M, W, token):
    t0 = time.monotonic()
    # The trade socket answers the account query; the market links get quotes.
    try:
        T.send(json.dumps({'code': '2001', 'serialNum': 'P-%d' % int(t0 * 1000), 'data': {}}))
        ans = None
        while ans is None:
            raw = base64.b64decode(T.read(5))
            if raw.startswith(b'{') and json.loads(raw).get('code') == '2001':
                ans = 'answered'
    except Exception as e:
        ans = 'NOT answered (%s)' % type(e).__name__
    m = M.frames_within(3)
    w = W.frames_within(0.5)
    try:
        st, _ = post('/appAdmin/systemMessage/querySystemMessageCount', {}, token)
        h = 'answered %d' % st
    except Exception as e:
        h = 'NOT answered (%s)' % type(e).__name__
    print(f'  [{what}] user trade socket 2001: {ans}; user market link frames in 3 s: {m}; '
          f'waiting app quote frames in 0.5 s: {w}; user HTTP with token: {h}', flush=True)


def main():
    global PORT, BPID, FLOOD_SUB
    broker = subprocess.Popen(['prlimit', '--nofile=%d:%d' % (ARGS.nofile, ARGS.nofile),
                               ARGS.broker, '--start-at-open'], stdout=subprocess.PIPE,
                              stderr=sys.stderr, text=True)
    accounts = []
    while len(accounts) < 2:
        line = broker.stdout.readline()
        if not line:
            sys.exit('fc-broker did not start')
        if m := re.search(r'listening on http://127.0.0.1:(\d+)', line):
            PORT = int(m.group(1))
        if m := re.match(r'demo account: (\S+) / (\S+)', line):
            accounts.append((m.group(1), m.group(2)))
    BPID = broker.pid  # prlimit runs the broker in its own process
    print(f'fc-broker pid {BPID} on port {PORT}, open files {ARGS.nofile}', flush=True)
    try:
        run(accounts)
    finally:
        broker.terminate()
        broker.wait()


def run(accounts):
    global FLOOD_SUB
    (user, password), (user2, password2) = accounts
    contracts = unwrap(post('/tradeContractInfo/queryAllTradeContractInfoAndProductList')[1])
    codes = [c['contractCode'] for c in contracts['data']][:20]
    sub = json.dumps({'type': '7', 'data': ','.join(codes)})
    if ARGS.subscribe:
        one = json.dumps({'type': '7', 'data': codes[0]}).encode()
        FLOOD_SUB = bytes([0x81, 0x80 | len(one)]) + b'\0\0\0\0' + one
    token = login(user, password)
    T = Ws('/webSocket?token=' + token)
    M = Ws('/socket/futures?clientType=APP'); M.send(sub)
    M2 = Ws('/socket/futures?clientType=APP'); M2.send(sub)  # the login's second market link
    time.sleep(0.2)
    # A waiting app on the same address, opened after the login has both its market links: it is
    # not the login's.
    W = Ws('/socket/futures?clientType=APP'); W.send(sub)
    print('start:', broker_state(), flush=True)
    report('before the flood', T, M, W, token)
    all_socks = []
    for n in ARGS.floods:
        t = time.monotonic()
        socks, failed = flood(n)
        all_socks += socks
        W.drain(); M.drain(); M2.drain()
        time.sleep(1)
        print(f'flood of {n} market sockets without a token from {ARGS.addresses or 1} '
              f'address(es) ({failed} connects failed, {time.monotonic() - t:.1f} s): '
              f'held {alive(all_socks)}; {broker_state()}', flush=True)
        report('during the flood', T, M, W, token)
        try:
            t2 = login(user2, password2)
            T2 = Ws('/webSocket?token=' + t2)
            T2.send(json.dumps({'code': '2001', 'serialNum': 'Q', 'data': {}}))
            T2.read(5)
            print('  a new login during the flood: logged in, its trade socket answered',
                  flush=True)
        except Exception as e:
            print('  a new login during the flood: FAILED', type(e).__name__, e, flush=True)
    # Past the minute given to log in. Every link says it is there every five seconds, as the
    # app does, so that only the bounds (and not the idle timeout) close them.
    end = time.monotonic() + ARGS.wait
    while time.monotonic() < end:
        time.sleep(min(5, max(0, end - time.monotonic())))
        for link in (W, M, M2, T):
            link.send('ping')
            link.drain()
        for s in all_socks:
            try:
                s.sendall(PING)
                while s.recv(65536, socket.MSG_DONTWAIT):
                    pass
            except OSError:
                pass
    print(f'{ARGS.wait} s later: flood sockets held {alive(all_socks)}; {broker_state()}',
          flush=True)
    report('after the wait', T, M, W, token)


main()
