/* The gazetteer file data/cities.bin, compiled into the program as
   read-only bytes between umbrarium_city_bytes and umbrarium_city_bytes_end.
   UMBRARIUM_CITIES_FILE is the file's path, set by the build. */
        .section .rodata
        .balign 16
        .global umbrarium_city_bytes
        .hidden umbrarium_city_bytes
        .type umbrarium_city_bytes, %object
umbrarium_city_bytes:
        .incbin UMBRARIUM_CITIES_FILE
        .global umbrarium_city_bytes_end
        .hidden umbrarium_city_bytes_end
umbrarium_city_bytes_end:
        .size umbrarium_city_bytes, umbrarium_city_bytes_end - umbrarium_city_bytes

/* No executable stack. */
        .section .note.GNU-stack,"",%progbits
