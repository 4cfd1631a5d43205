#!/usr/bin/python3
"""A real SMTP server (aiosmtpd) for the mail tests, on a free port of 127.0.0.1.

Prints "PORT <number>" once it listens. Every message taken is written to the output folder as
<n>.eml (the bytes as received, after the server undid the dot-stuffing) and <n>.json (the
envelope, whether it asked for SMTPUTF8, and who signed in).
"""
import argparse
import asyncio
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--mode", default="normal",
                        choices=["normal", "multiline-greeting", "silent", "hangup", "split"])
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--auth", metavar="USER:PASSWORD")
    parser.add_argument("--smtputf8", action="store_true",
                        help="offer SMTPUTF8 (otherwise the server is strictly ASCII)")
    return parser.parse_args()


class Handler:
    def __init__(self, arguments):
        self.arguments = arguments
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.arguments.refuse:
            return "550 5.1.1 <%s>: recipient unknown" % address
        if self.arguments.mode == "hangup":
            server.transport.close()
            return "250 OK"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.arguments.out, "%03d" % self.count)
        with open(base + ".eml", "wb") as message:
            message.write(envelope.original_content)
        login = session.auth_data
        if isinstance(login, bytes):
            login = login.decode()
        with open(base + ".json", "w") as description:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "login": login, "tls": session.ssl is not None,
                       "smtputf8": envelope.smtp_utf8}, description, ensure_ascii=False)
        return "250 2.0.0 Message accepted"


def authenticator_for(arguments):
    user, password = arguments.auth.split(":", 1)

    def authenticate(server, session, envelope, mechanism, auth_data):
        good = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
                and auth_data.password.decode() == password)
        return AuthResult(success=good, handled=False, auth_data=user if good else None)

    return authenticate


class TestSMTP(SMTP):
    mode = "normal"
    greeted = False

    async def push(self, status):
        if self.mode == "silent":
            return
        if self.mode == "multiline-greeting" and not self.greeted and status.startswith("220 "):
            self.greeted = True
            await super().push("220-Welcome to the test server")
            await super().push("220-Second line of the greeting")
        if self.mode == "split":
            # Every reply in two reads.
            data = bytes(status, "utf-8") + b"\r\n"
            self._writer.write(data[:2])
            await self._writer.drain()
            await asyncio.sleep(0.05)
            self._writer.write(data[2:])
            await self._writer.drain()
            return
        await super().push(status)


async def main():
    arguments = parse_arguments()
    handler = Handler(arguments)
    options = {"hostname": "test.example", "enable_SMTPUTF8": arguments.smtputf8}
    if arguments.tls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(arguments.tls[0], arguments.tls[1])
        options["tls_context"] = context
    if arguments.auth:
        options["authenticator"] = authenticator_for(arguments)
        options["auth_require_tls"] = True

    def make():
        server = TestSMTP(handler, **options)
        server.mode = arguments.mode
        return server

    loop = asyncio.get_running_loop()
    listening = await loop.create_server(make, "127.0.0.1", 0)
    print("PORT %d" % listening.sockets[0].getsockname()[1], flush=True)
    async with listening:
        await listening.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
