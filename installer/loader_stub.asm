; The loader stub alone, as the build embeds it in every program image.
        cpu 8086
        org 100h
%include "ktrun.inc"
        ktrun_loader_stub
